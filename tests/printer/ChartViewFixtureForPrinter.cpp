// The chart view fixture of the view tests, for the printer tests.
#include "view/ChartViewFixture.cpp"

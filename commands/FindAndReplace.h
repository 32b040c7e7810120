// Edit > Find and Replace (32028) and Find Again (32029) of the chart and
// notecard views: each item's handler calls one of these.
#pragma once

class OVWindow;

// Runs the Find And Replace dialog for the view; true when it posted a search.
bool OpenFindAndReplace(OVWindow* view);
// Posts the last search again, going on after the current occurrence; a
// notecard view never closes its window. False without a last find text.
bool FindAgain(OVWindow* view);
// Whether Find Again may run in the view: an application object holding a
// find text and a view with a document.
bool CanFindAgain(const OVWindow* view);

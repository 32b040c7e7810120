// What the object context menu asks of the selected embedded object: its
// short type name and whether it can be opened. The container items
// implement it; the chart view finds the one of an object through the
// finder they install.
#pragma once

#include "model/OVObjectRecord.h"

#include <functional>
#include <string>

class OVChartWindow;

class OVObjectVerbs {
public:
    virtual ~OVObjectVerbs() = default;
    // The short user type name (USERCLASSTYPE_SHORT) in the program's code
    // page; false when the object gives none.
    virtual bool GetShortTypeName(std::string* name) = 0;
    virtual bool CanActivate() = 0;

    // The item of an embedded object in the view, which then becomes the
    // view's selected item; null for none.
    using Finder = std::function<OVObjectVerbs*(OVChartWindow& view, OVObjectId object)>;
    static Finder SetFinder(Finder finder);
    static OVObjectVerbs* Find(OVChartWindow& view, OVObjectId object);

    // A short type name of OLE's wide characters in the program's code
    // page, at most `limit` characters.
    static std::string NarrowName(const wchar_t* name, size_t limit);
};

// What the object context menu asks of the selected embedded object: its
// short type name and whether it can be opened. The container item
// implements it; an installed finder, when there is one, answers first.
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

    // What an installed finder gives for an embedded object of the view;
    // null for none.
    using Finder = std::function<OVObjectVerbs*(OVChartWindow& view, OVObjectId object)>;
    static Finder SetFinder(Finder finder);
    static OVObjectVerbs* Find(OVChartWindow& view, OVObjectId object);

    // A short type name of OLE's wide characters in the program's code
    // page, at most `limit` characters.
    static std::string NarrowName(const wchar_t* name, size_t limit);
};

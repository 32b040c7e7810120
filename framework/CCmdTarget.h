// The root of the framework's objects that take commands: the application,
// windows, documents and templates. Each has a run-time class record and a
// message map; OnCmdMsg offers a command (or its update) to the object's own
// map, and the classes that route commands further override it.
#pragma once

#include "framework/CRuntimeClass.h"
#include "framework/MessageMap.h"

#include <windows.h>

class CCmdUI;

// What OnCmdMsg is asked: perform the command, update its user-interface
// state, or only tell whether some handler is there for it.
enum class CmdCode { Command, UpdateUI, HasHandler };

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    static const CRuntimeClass* ClassRecord();
    virtual const CRuntimeClass* GetRuntimeClass() const { return ClassRecord(); }
    bool IsKindOf(const CRuntimeClass* record) const { return GetRuntimeClass()->IsDerivedFrom(record); }

    static const MessageMap& ThisMessageMap();
    virtual const MessageMap* GetMessageMap() const { return &ThisMessageMap(); }

    // True when this object took the command (Command), set the state of
    // `ui` (UpdateUI) or has a handler for `id` (HasHandler).
    virtual bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui);
};

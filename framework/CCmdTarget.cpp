/*
 * Walks the chain of class records for kind tests and turns the three questions of OnCmdMsg into
 * lookups in the object's own message map.
 */
#include "framework/CCmdTarget.h"

#include "framework/CCmdUI.h"

CCmdTarget* CRuntimeClass::CreateObject() const { return create ? create() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* record = this; record; record = record->baseClass)
        if (record == base)
            return true;
    return false;
}

const CRuntimeClass* CCmdTarget::ClassRecord()
{
    static const CRuntimeClass record = {"CCmdTarget", nullptr, nullptr};
    return &record;
}

const MessageMap& CCmdTarget::ThisMessageMap()
{
    static const MessageMap map;
    return map;
}

bool CCmdTarget::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    // GetMessageMap is virtual, so a derived class that overrides it has its own map asked here.
    const MessageMap* map = GetMessageMap();
    switch (code) {
    case CmdCode::Command:
        return map->DispatchCommand(*this, id);
    case CmdCode::HasHandler:
        return map->HasCommandHandler(id);
    case CmdCode::UpdateUI:
        return ui && map->DispatchUpdate(*this, *ui);
    }
    return false;
}

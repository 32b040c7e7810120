// Connects a document template to OLE: a class factory under the
// template's class id that makes documents through the template, registered
// with COM when the program was started by OLE.
#pragma once

#include <objbase.h>

#include <vector>

class CDocTemplate;

class COleTemplateServer {
public:
    COleTemplateServer() = default;
    ~COleTemplateServer(); // revokes the registration
    COleTemplateServer(const COleTemplateServer&) = delete;
    COleTemplateServer& operator=(const COleTemplateServer&) = delete;

    // `multiInstance` false: each object made starts a new program instance
    // (the factory is registered for one use).
    void ConnectTemplate(REFCLSID clsid, CDocTemplate* docTemplate, bool multiInstance);
    bool IsConnected() const { return docTemplate_ != nullptr; }
    const CLSID& GetClassId() const { return clsid_; }
    bool IsRegistered() const { return cookie_ != 0; }

    // Registers the factory with COM; false when COM refused.
    bool Register();
    void Revoke();

    // Registers every connected server's factory.
    static bool RegisterAll();
    static void RevokeAll();

    // A program started by OLE ends when its last object has gone and no
    // container keeps it locked: its main window is asked to close.
    static void SetExitWhenUnused(bool exit);
    static void LockApp();
    static void UnlockApp();
    // Called when a served document goes: closes the program when it was
    // the last reason to run.
    static void OnObjectGone();

private:
    class Factory;
    CLSID clsid_ = {};
    CDocTemplate* docTemplate_ = nullptr;
    bool multiInstance_ = false;
    DWORD cookie_ = 0;
    Factory* factory_ = nullptr;
};

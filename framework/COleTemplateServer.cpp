/*
 * Lets COM create documents through a document template and ends a program started for OLE once
 * nothing needs it. ConnectTemplate builds a factory for a class id, Register hands it to COM, and
 * the factory's CreateInstance opens a document and returns the interface asked for. Connected
 * servers share one list, which RegisterAll, RevokeAll and the exit check walk. ConnectTemplate
 * must come before Register, which fails without a factory.
 */
#include "framework/COleTemplateServer.h"

#include "framework/CDocTemplate.h"
#include "framework/COleServerDoc.h"
#include "framework/CWinApp.h"
#include "framework/CWnd.h"

#include <algorithm>

namespace {
// A local static is built on first use, so a server connected during static initialisation still
// finds the list ready.
std::vector<COleTemplateServer*>& Servers()
{
    static std::vector<COleTemplateServer*> servers;
    return servers;
}

bool g_exitWhenUnused = false;
// Counts LockApp calls not yet undone; while it is above zero, OnObjectGone never closes the
// program.
int g_appLocks = 0;
} // namespace

// Makes a document through the template for each object asked for and hands
// out the interface the document answers.
class COleTemplateServer::Factory : public IClassFactory {
public:
    explicit Factory(CDocTemplate* docTemplate) : docTemplate_(docTemplate) {}
    virtual ~Factory() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        CDocument* document = docTemplate_ ? docTemplate_->OpenDocumentFile(nullptr, false) : nullptr;
        if (!document)
            return E_OUTOFMEMORY;
        // Only a COleServerDoc can answer COM interfaces. Any other document, or one that lacks
        // the interface, is closed again so that a failed call leaves no unused document open.
        auto* server = dynamic_cast<COleServerDoc*>(document);
        HRESULT result = server ? server->QueryDocumentInterface(iid, object) : E_NOINTERFACE;
        if (FAILED(result))
            document->OnCloseDocument();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            COleTemplateServer::LockApp();
        else
            COleTemplateServer::UnlockApp();
        return S_OK;
    }

private:
    CDocTemplate* docTemplate_;
    // The first reference belongs to the COleTemplateServer, which gives it up on destruction or
    // reconnection. COM may hold further ones, so the factory can outlive its server.
    ULONG references_ = 1;
};

COleTemplateServer::~COleTemplateServer()
{
    Revoke();
    if (factory_)
        factory_->Release();
    Servers().erase(std::remove(Servers().begin(), Servers().end(), this), Servers().end());
}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* docTemplate, bool multiInstance)
{
    // The cookie stands for the old factory and class id, so it is revoked before either changes.
    // After reconnecting, Register has to be called again.
    Revoke();
    if (factory_)
        factory_->Release();
    clsid_ = clsid;
    docTemplate_ = docTemplate;
    if (docTemplate)
        docTemplate->SetServerClassId(clsid);
    multiInstance_ = multiInstance;
    factory_ = new Factory(docTemplate);
    if (std::find(Servers().begin(), Servers().end(), this) == Servers().end())
        Servers().push_back(this);
}

bool COleTemplateServer::Register()
{
    if (!factory_)
        return false;
    // A second call keeps the existing registration; overwriting the cookie would leave the first
    // one impossible to revoke.
    if (cookie_)
        return true;
    HRESULT result = ::CoRegisterClassObject(clsid_, factory_, CLSCTX_LOCAL_SERVER,
                                             multiInstance_ ? REGCLS_MULTIPLEUSE : REGCLS_SINGLEUSE, &cookie_);
    if (FAILED(result))
        cookie_ = 0;
    return SUCCEEDED(result);
}

void COleTemplateServer::Revoke()
{
    if (cookie_)
        ::CoRevokeClassObject(cookie_);
    cookie_ = 0;
}

bool COleTemplateServer::RegisterAll()
{
    bool all = true;
    // The &= does not short-circuit, so one refusal does not keep later servers from registering.
    // An empty list gives true.
    for (COleTemplateServer* server : Servers())
        all &= server->Register();
    return all;
}

void COleTemplateServer::RevokeAll()
{
    for (COleTemplateServer* server : Servers())
        server->Revoke();
}

void COleTemplateServer::SetExitWhenUnused(bool exit) { g_exitWhenUnused = exit; }

void COleTemplateServer::LockApp() { ++g_appLocks; }

void COleTemplateServer::UnlockApp()
{
    // Surplus unlocks stop at zero, so they cannot cancel a later lock. The exit check runs either
    // way.
    if (g_appLocks > 0)
        --g_appLocks;
    OnObjectGone();
}

void COleTemplateServer::OnObjectGone()
{
    if (!g_exitWhenUnused || g_appLocks > 0)
        return;
    // One document in any connected template keeps the program running, so a closing document must
    // have left its template's list before this check.
    for (COleTemplateServer* server : Servers())
        if (server->docTemplate_ && !server->docTemplate_->GetDocuments().empty())
            return;
    // Posted rather than sent, so the call that released the last object can return before the
    // window closes.
    if (CWnd* main = AfxGetMainWnd())
        if (main->m_hWnd)
            ::PostMessageA(main->m_hWnd, WM_CLOSE, 0, 0);
}

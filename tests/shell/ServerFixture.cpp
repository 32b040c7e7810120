/*
 * Starts the program and registers its class factories before each test, and revokes them
 * afterwards. The served document is searched for anew at every call, so a test gets null once the
 * embedding has closed, and the top drawing is found through it.
 */
#include "ServerFixture.h"

#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/COleTemplateServer.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"

void ServerFixture::SetUp()
{
    ASSERT_TRUE(program.Start(""));
    ASSERT_TRUE(COleTemplateServer::RegisterAll());
}

void ServerFixture::TearDown()
{
    // The container goes first, so that it lets go of its object while the class is still
    // registered and the program still runs.
    container.reset();
    COleTemplateServer::RevokeAll();
}

OVDocument* ServerFixture::Served() const
{
    for (CDocTemplate* docTemplate : program.app->m_pDocManager->GetTemplates())
        for (CDocument* document : docTemplate->GetDocuments())
            if (auto* chart = dynamic_cast<OVDocument*>(document))
                if (chart->IsEmbedded())
                    return chart;
    return nullptr;
}

OVDrawing* ServerFixture::Top() const
{
    OVDocument* document = Served();
    return document ? document->GetDrawing(document->GetTopDrawing()) : nullptr;
}

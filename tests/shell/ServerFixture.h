// The program started in the test's process with its class served from
// here, as a program started by OLE serves it, and a container of the tests
// (OLE's default handler in front of the server, as the registry has it).
#pragma once

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "support/OleTestContainer.h"

#include <memory>

class OVDocument;
struct OVDrawing;

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The document the container embeds; null when there is none.
    OVDocument* Served() const;
    OVDrawing* Top() const;
    // One turn of the program's loop before a message: the command
    // centre's pass, then the containers hear of the changes.
    void LoopPass() { program.app->RunBeforeMessageSteps(); }

    ShellProgram program;
    std::unique_ptr<OleTestContainer> container = std::make_unique<OleTestContainer>();
};

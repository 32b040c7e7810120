// Main of every test program: OLE is initialised for the thread and any
// message box that a test did not expect fails it at once.
#include <gtest/gtest.h>

#include <ole2.h>

#include "framework/ModalSeam.h"
#include "support/MessageBoxRecorder.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::OleInitialize(nullptr);
    ModalSeam::SetMessageBoxHandler(FailUnexpectedMessageBox);
    int result = RUN_ALL_TESTS();
    ModalSeam::SetMessageBoxHandler(nullptr);
    ::OleUninitialize();
    return result;
}

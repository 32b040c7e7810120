/*
 * Installs itself as the message box handler for its lifetime, keeping a copy of each request and
 * answering from the queue.
 */
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

MessageBoxRecorder::MessageBoxRecorder(int defaultAnswer) : defaultAnswer_(defaultAnswer)
{
    previous_ = ModalSeam::SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        requests_.push_back(request);
        if (answers_.empty())
            return defaultAnswer_;
        int answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Nested recorders must end in reverse order, so that each puts back the handler it found.
    ModalSeam::SetMessageBoxHandler(previous_);
}

int FailUnexpectedMessageBox(const MessageBoxRequest& request)
{
    // Records the failure without leaving the function, so the caller still gets an answer.
    ADD_FAILURE() << "unexpected message box \"" << request.caption << "\": " << request.text;
    return IDCANCEL;
}

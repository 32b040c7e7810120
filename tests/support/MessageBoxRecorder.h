// Answers and records every message box shown while it lives. Answers come
// from the queue given (then `defaultAnswer`); the handler that was installed
// before comes back when the recorder ends.
#pragma once

#include "framework/ModalSeam.h"

#include <deque>
#include <vector>

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int defaultAnswer = IDOK);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void QueueAnswer(int answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxRequest>& Requests() const { return requests_; }
    size_t Count() const { return requests_.size(); }
    const MessageBoxRequest& Last() const { return requests_.back(); }
    void Clear() { requests_.clear(); }

private:
    int defaultAnswer_;
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> requests_;
    ModalSeam::MessageBoxHandler previous_;
};

// The handler the test main installs: a message box that no test expected
// fails the running test at once and is answered with IDCANCEL.
int FailUnexpectedMessageBox(const MessageBoxRequest& request);

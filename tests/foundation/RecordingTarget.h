// A command target that writes what it is told into a shared log, so that
// tests state which targets commands changed and in which order.
#pragma once

#include "foundation/VCommandTarget.h"

#include <string>
#include <vector>

using StepLog = std::vector<std::string>;

class RecordingTarget : public VCommandTarget {
public:
    RecordingTarget(StepLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void CommandChangedTarget() override { log_.push_back(name_ + ".changed"); }
    const std::string& Name() const { return name_; }

private:
    StepLog& log_;
    std::string name_;
};

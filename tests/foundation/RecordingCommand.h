// A command that writes every step it sees into a shared log, so that tests
// state which hooks ran, in which order, on which target and how often.
#pragma once

#include "RecordingTarget.h"
#include "foundation/VCommand.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class RecordingCommand : public VCommand {
public:
    // Initialised as a command that modifies its document and can be undone
    // unless told otherwise.
    RecordingCommand(StepLog& log, std::string name, bool modifiesDocument = true, bool canUndo = true,
                     int32_t commandId = 2)
        : log_(log), name_(std::move(name))
    {
        InitCommand(commandId, modifiesDocument, canUndo);
    }
    ~RecordingCommand() override { log_.push_back(name_ + ".deleted"); }

    // Makes one hook ("Do", "Undo", "Redo", "Commit", "Prepare", "MarkDone",
    // "MarkUndone") answer false.
    RecordingCommand* Failing(const std::string& hook)
    {
        failing_[hook] = true;
        return this;
    }

    // Runs `action` inside one hook, after logging it: a command that posts
    // or flushes while it is performed.
    RecordingCommand* During(const std::string& hook, std::function<void()> action)
    {
        during_[hook] = std::move(action);
        return this;
    }

    bool Do(VCommandTarget* target) override { return Step("Do", target); }
    bool Undo(VCommandTarget* target) override { return Step("Undo", target); }
    bool Redo(VCommandTarget* target) override { return Step("Redo", target); }
    bool Commit(VCommandTarget* target) override
    {
        return Step(IsInEffect() ? "Commit+" : "Commit-", target, "Commit");
    }
    bool Prepare(VCommandTarget* target) override { return Step("Prepare", target); }
    bool MarkDone(VCommandTarget* target) override
    {
        Step("MarkDone", target);
        return VCommand::MarkDone(target) && !failing_["MarkDone"];
    }
    bool MarkUndone(VCommandTarget* target) override
    {
        Step("MarkUndone", target);
        return VCommand::MarkUndone(target) && !failing_["MarkUndone"];
    }
    void Finish() override { log_.push_back(name_ + ".Finish"); }

private:
    bool Step(const std::string& hook, VCommandTarget* target, const std::string& key = "")
    {
        auto* recording = dynamic_cast<RecordingTarget*>(target);
        log_.push_back(name_ + "." + hook + "(" + (recording ? recording->Name() : "?") + ")");
        const std::string& which = key.empty() ? hook : key;
        if (during_.count(which))
            during_[which]();
        return !failing_[which];
    }

    StepLog& log_;
    std::string name_;
    std::map<std::string, bool> failing_;
    std::map<std::string, std::function<void()>> during_;
};

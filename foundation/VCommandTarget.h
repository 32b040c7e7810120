// What a command acts on: a chart or notecard window, or a document. The view
// and document classes implement it; the command framework knows its targets
// only through this interface.
#pragma once

class VCommandTarget {
public:
    virtual ~VCommandTarget() = default;

    // Tells the target that a command changed it. A view marks its document
    // modified and its drawing changed; a document sets its modified flag.
    // Other targets ignore it.
    virtual void CommandChangedTarget() {}

protected:
    VCommandTarget() = default;
    VCommandTarget(const VCommandTarget&) = default;
    VCommandTarget& operator=(const VCommandTarget&) = default;
};

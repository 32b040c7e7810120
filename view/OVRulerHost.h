// A frame that carries the ruler pair of its chart view: it owns the two
// bars (both or none) and lays them out along its top and left edges.
#pragma once

class OVRulerBar;

class OVRulerHost {
public:
    virtual ~OVRulerHost() = default;

    virtual OVRulerBar* GetVerticalRuler() const = 0;
    virtual OVRulerBar* GetHorizontalRuler() const = 0;
    // Takes (or, with nulls, forgets) the pair; the caller made or
    // destroyed the bars.
    virtual void SetRulers(OVRulerBar* vertical, OVRulerBar* horizontal) = 0;
    // Places the bars and the view again.
    virtual void LayOutRulers() = 0;

    bool HasRulers() const { return GetVerticalRuler() && GetHorizontalRuler(); }

protected:
    OVRulerHost() = default;
};

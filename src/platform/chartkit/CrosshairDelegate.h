#pragma once

namespace chartkit {

class Crosshair;

// Told when the user moves a crosshair: a press in the plot begins a move (and moves the hairs
// there, then reports a move), dragging moves, the release ends. Called on the GUI thread with no
// kit lock held; the delegate may change the chart. Held weakly.
class CrosshairDelegate {
public:
    virtual ~CrosshairDelegate() = default;

    virtual void crosshairDidBeginMoving(Crosshair& crosshair);
    virtual void crosshairDidMove(Crosshair& crosshair);
    virtual void crosshairDidEndMoving(Crosshair& crosshair);
};

} // namespace chartkit

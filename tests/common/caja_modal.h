#pragma once

namespace pruebas {

// What a real message box does to the window beneath it while it is open: a modal window over the
// active window that takes the activation (and the focus) in an event loop of its own, and closes
// once it has them. With `devolverActivacion`, the window system's part once it has closed: the
// window it was over is activated again (the offscreen platform gives the activation back to no
// window by itself).
void cajaModal(bool devolverActivacion = false);

}  // namespace pruebas

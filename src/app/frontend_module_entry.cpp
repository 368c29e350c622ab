// The one symbol of the front-end module: the table of what the plimo command calls. Built into
// plimo-frontend.so only; the engine it draws is the command's own (exported by the executable).
#include "app/frontend_module.h"
#include "frontend/shot.h"
#include "frontend/window.h"

extern "C" __attribute__((visibility("default"))) const plimo::cli::FrontEnd* plimo_front_end_v1() {
    static const plimo::cli::FrontEnd table{plimo::cli::kFrontEndVersion, sizeof(plimo::WindowOptions),
                                            &plimo::displayAvailable, &plimo::playInWindow, &plimo::writeShot};
    return &table;
}

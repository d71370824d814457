// Entry point: builds the application object, initialises it and runs the main loop.
#include "app/engine_bw.h"

int main() {
    QCEngine_BW app;
    if (!app.Init()) return 1;
    app.Start();
    return 0;
}

// ZEPHOR.exe, the demo simulation engine: ZEPHOR.exe "deck path" [/N]
#include "enginerun.h"

int main(int argc, char** argv) {
    return zephor::EngineRun::Main(argc, argv);
}

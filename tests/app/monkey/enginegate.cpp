// The engine of a monkey session: starts the demo engine beside it (zephor-demo) with a limit on its CPU
// time, so that a deck the monkey typed cannot keep it running.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int, char** argv) {
    const char* limit = std::getenv("MONKEY_ENGINE_SECONDS");
    const rlim_t seconds = limit ? static_cast<rlim_t>(std::strtoul(limit, nullptr, 10)) : 20;
    const rlimit cpu{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    std::string self = argv[0];
    const std::size_t slash = self.rfind('/');
    const std::string engine =
        (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "zephor-demo";
    execv(engine.c_str(), argv);
    std::perror(engine.c_str());
    return 127;
}

#include <cstdio>

int main() {
    std::printf("Hearthtower %s\n", HT_VERSION);
    return 0;
}

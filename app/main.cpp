#include <cstdio>

int main(int, char**) {
    std::puts("vantoro");
    return 0;
}

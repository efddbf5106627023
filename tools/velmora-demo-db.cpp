#include <cstdio>
int main() { std::fputs("not yet\n", stderr); return 1; }

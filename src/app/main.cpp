// Tenavex: a teaching simulator of the pharmacokinetics of atracurium.
#include <cstdio>

int main() {
    std::puts("Tenavex: the main screen is not yet built; run tools/test.sh for the tests.");
    return 0;
}

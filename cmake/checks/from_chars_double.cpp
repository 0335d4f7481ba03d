/*
 * Builds only where the standard library's from_chars reads a double.
 */
#include <charconv>
int main() {
    double d;
    const char s[] = "1";
    return (int)std::from_chars(s, s + 1, d).ec;
}

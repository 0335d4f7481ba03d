/*
 * Builds only where to_chars writes a double to a given precision.
 */
#include <charconv>
int main() {
    char s[32];
    return (int)std::to_chars(s, s + 32, 1.5, std::chars_format::general, 15).ec;
}

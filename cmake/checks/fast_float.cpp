/*
 * Compiles only where the fast_float header can be found.
 */
#include <fast_float/fast_float.h>
int main() { return 0; }

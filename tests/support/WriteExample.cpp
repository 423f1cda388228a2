// Prints the example:
//     cmake --build build --target write_example
//     build/tests/support/write_example > examples/ball.txt

#include <iostream>

#include "support/Generator.h"

int main() { return std::cout << Cubrel::Test::exampleBall().text() << std::flush ? 0 : 1; }

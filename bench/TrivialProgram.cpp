// The yardstick for the console program's start-up: a C++ program that prints "7".
#include <iostream>

int main() {
    std::cout << "7\n";
}

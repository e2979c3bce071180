// Holds an account's login lock for the guard tests: takes the account named on the
// command line, says "held" or "refused", then "clean" releases it and the end of
// standard input ends the program.
#include "vorq_core/VORQUnique.h"

#include <QCoreApplication>
#include <QString>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    VORQUnique* unique = VORQUnique::Instance();
    std::cout << (unique->CheckUserSingleton(QString::fromUtf8(argv[1])) ? "held" : "refused") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "clean") {
            unique->CleanUserShareMemory();
            std::cout << "cleaned" << std::endl;
        }
    }
    return 0;
}

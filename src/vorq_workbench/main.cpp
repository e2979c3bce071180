#include "Application.h"

int main(int argc, char** argv)
{
    return vorq::Application::run(argc, argv);
}

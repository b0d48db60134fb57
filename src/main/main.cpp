// The process entry: hands the arguments after the program's name to runApplication.
#include "engine/text/utf.h"
#include "src/main/runApplication.h"

#include <vector>

int main(int argc, char** argv)
{
    std::vector<WString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(utf8ToWString(argv[i]));
    return runApplication(arguments);
}

// Samples the screen of an end-to-end session: the Xvfb server that xsession.sh starts writes its screen to a
// file (-fbdir), which this program reads through the shared frame sampler.
//   screen_sample <screen file> [X,Y ...] [--png FILE]
// prints each point's colour as RRGGBB, one line a point in the given order, and with --png saves the whole
// screen. Exit 1 when the file is not a screen or a point lies outside it; 2 on a bad command line.
#include "tests/support/sFrame.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: screen_sample <screen file> [X,Y ...] [--png FILE]\n");
        return 2;
    }
    String error;
    const sFrame screen = sFrame::readXvfbScreen(argv[1], &error);
    if (screen.empty())
    {
        std::fprintf(stderr, "screen_sample: %s\n", error.c_str());
        return 1;
    }
    int result = 0;
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--png") == 0)
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "screen_sample: --png needs a file name\n");
                return 2;
            }
            if (!screen.savePng(argv[++i]))
            {
                std::fprintf(stderr, "screen_sample: cannot write %s\n", argv[i]);
                result = 1;
            }
            continue;
        }
        int x = 0, y = 0;
        char end = 0;
        if (std::sscanf(argv[i], "%d,%d%c", &x, &y, &end) != 2)
        {
            std::fprintf(stderr, "screen_sample: not a point X,Y: %s\n", argv[i]);
            return 2;
        }
        if (!screen.contains(x, y))
        {
            std::fprintf(stderr, "screen_sample: %d,%d lies outside the %dx%d screen\n", x, y, screen.width,
                         screen.height);
            result = 1;
            std::printf("------\n");
            continue;
        }
        std::printf("%06X\n", screen.rgb(x, y));
    }
    return result;
}

#include "engine/sound/cALDevice.h"

#include <gtest/gtest.h>

// The library says why a device did not open only on the error stream; the reason given is the library's own error
// line, else the sound system's last line, else the library's error text.
TEST(SoundDevice, TheFailureReasonIsTheLibrarysOwnLine)
{
    struct Case
    {
        const char* name;
        String output;
        String reason;
    };
    const String alsa =
        "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n"
        "ALSA lib conf.c:5180:(_snd_config_evaluate) function snd_func_card_inum returned error: No such "
        "file or directory\n"
        "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n";
    const Case cases[] = {
        {"the library's error line after the sound system's",
         alsa + "AL lib: (EE) ALCplaybackAlsa_open: Could not open playback device 'default': No such file or "
                "directory\n",
         "ALCplaybackAlsa_open: Could not open playback device 'default': No such file or directory"},
        {"the last error line wins, warnings pass",
         "AL lib: (EE) first: one\r\nAL lib: (WW) alc_initconfig: Failed to initialize backend \"pulse\"\n"
         "AL lib: (EE) second: two",
         "second: two"},
        {"only the sound system spoke", alsa, "Unknown PCM default"},
        {"nothing was said", "", "Out of Memory"},
        {"an empty error line is no reason", "AL lib: (EE) \n", "Out of Memory"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cALDevice::describeFailure(c.output, "Out of Memory"), c.reason) << c.name;
}

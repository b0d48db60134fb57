// Loading a 5 MB XML document into a node tree, against a bare Expat parse of the same bytes (no handlers).
// The figures are the counters of LoadTreeAgainstBareParse (target: ratio at most 1.3). Beside it, a second
// peer: Expat with empty element and text handlers, the share of the parse that any tree builder pays.
#define XML_UNICODE
#include "engine/xml/cXML.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>
#include <expat.h>

namespace
{

// A layout-like document: screens of views with attributes, nested children and some text.
const String& document()
{
    static const String text = [] {
        String out = "<?xml version='1.0' encoding='UTF-8'?>\n<Layouts>\n";
        for (int i = 0; out.size() < 5u * 1024 * 1024; ++i)
        {
            out += "  <Screen name='screen" + std::to_string(i) + "' x='10' y='20' width='800' height='600'>\n";
            for (int j = 0; j < 8; ++j)
                out += "    <View type='picture' texture='ui/atlas.png' x='" + std::to_string(j * 16) +
                       "' y='4' depth='" + std::to_string(j) + "' colour='80FF8000'><Text>Label " + std::to_string(j) +
                       "</Text></View>\n";
            out += "    <Button copy='Screen/View' hint='press me'/>\n  </Screen>\n";
        }
        return out + "</Layouts>\n";
    }();
    return text;
}

void XMLCALL ignoreStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ignoreEnd(void*, const XML_Char*) {}
void XMLCALL ignoreText(void*, const XML_Char*, int) {}

double bareParse(const String& text, bool handlers = false)
{
    auto start = std::chrono::steady_clock::now();
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (handlers)
    {
        XML_SetElementHandler(parser, &ignoreStart, &ignoreEnd);
        XML_SetCharacterDataHandler(parser, &ignoreText);
    }
    XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    XML_ParserFree(parser);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Deleting a tree leaves the C library's heap with deferred housekeeping that the next allocation of a few
// KiB performs; it is done here, outside the times, so that neither side of the ratio pays for it.
void settleHeap(std::unique_ptr<cXML>& tree)
{
    tree.reset();
    std::vector<char> block(4096);
    benchmark::DoNotOptimize(block.data());
}

// Loads the text into a new tree; the tree is handed back so its deletion stays outside the time.
double treeLoad(const String& text, std::unique_ptr<cXML>& tree)
{
    tree = std::make_unique<cXML>();
    String error;
    auto start = std::chrono::steady_clock::now();
    if (!cXML::readFromMemory(error, tree.get(), text.data(), static_cast<UInt>(text.size())))
        throw error;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BareExpatParse(benchmark::State& state)
{
    const String& text = document();
    for (auto _ : state)
        state.SetIterationTime(bareParse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void HandlerExpatParse(benchmark::State& state)
{
    const String& text = document();
    for (auto _ : state)
        state.SetIterationTime(bareParse(text, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void LoadTree(benchmark::State& state)
{
    const String& text = document();
    std::unique_ptr<cXML> tree;
    for (auto _ : state)
    {
        state.SetIterationTime(treeLoad(text, tree));
        settleHeap(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The figure: the best of nine alternating runs of each. "ratio" reuses the memory of the tree before (the
// steady state of a running game); "ratio_fresh" is the third of three trees kept alive, whose load takes new
// memory from the system, as the first loads of a process do; "ratio_handlers" is against the handler peer.
void LoadTreeAgainstBareParse(benchmark::State& state)
{
    const String& text = document();
    for (auto _ : state)
    {
        double bare = 1e9;
        double handlers = 1e9;
        double reused = 1e9;
        double fresh = 0;
        std::unique_ptr<cXML> tree;
        std::vector<std::unique_ptr<cXML>> kept(3);
        for (int run = 0; run < 9; ++run)
        {
            bare = std::min(bare, bareParse(text));
            handlers = std::min(handlers, bareParse(text, true));
            reused = std::min(reused, treeLoad(text, tree));
            settleHeap(tree);
        }
        for (auto& one : kept)
            fresh = treeLoad(text, one);
        state.SetIterationTime(reused);
        state.counters["bare_ms"] = bare * 1000;
        state.counters["load_ms"] = reused * 1000;
        state.counters["ratio"] = reused / bare;
        state.counters["handlers_ms"] = handlers * 1000;
        state.counters["ratio_handlers"] = reused / handlers;
        state.counters["fresh_load_ms"] = fresh * 1000;
        state.counters["ratio_fresh"] = fresh / bare;
    }
}

} // namespace

BENCHMARK(BareExpatParse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HandlerExpatParse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTree)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTreeAgainstBareParse)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

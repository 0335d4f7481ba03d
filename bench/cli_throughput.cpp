// Throughput and memory of varnoke-calc on batches, against two programs measured in the same
// run on the same file: the limit, which does only the arithmetic and the formatting of the
// same rows into one output buffer (designHorn and formatNumbers, the rows split and read with
// memchr and fast_float), and a gawk peer that computes the same formulas and writes them with
// printf "%.15g". Both write the bytes varnoke-calc writes for these rows, which is checked
// before anything is timed. Then designs per second of varnoke-calc in each format, each over
// the limit's and over gawk's; a sweep of a million designs; and the peak resident memory for
// ten million rows against one million, whose ratio shows whether memory stays flat.
//
//   varnoke_cli_throughput PROGRAM WORK_DIR [--rows N] [--big-rows N] [--runs N] [--gawk PATH]
//   varnoke_cli_throughput --limit FILE        (the limit program itself, CSV to stdout)
#include "calc/conversions.h"
#include "calc/dimensioning.h"

#include <fast_float/fast_float.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "varnoke_cli_throughput: %s\n", message.c_str());
    std::exit(1);
}

struct Waveguide {
    const char* a;
    const char* b;
    double lowGHz;
    double highGHz;
};

// Standard rectangular waveguides and their bands, for rows like an engineer's table.
constexpr std::array<Waveguide, 5> kWaveguides{{
    {"34.849", "15.799", 5.85, 8.2},
    {"22.86", "10.16", 8.2, 12.4},
    {"15.799", "7.899", 12.4, 18.0},
    {"10.668", "4.318", 18.0, 26.5},
    {"7.112", "3.556", 26.5, 40.0},
}};

// A million rows with the waveguides mixed, each row's chosen at random: the program cannot
// reuse one row's reading of a and b for the next, as it could for rows sorted by waveguide.
void writeBatch(const std::string& path, std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> guideOf(0, kWaveguides.size() - 1);
    std::uniform_int_distribution<int> gainOf(20, 2000);
    std::ofstream file(path, std::ios::binary);
    file << "name,a,b,freq,gain\n";
    for (std::size_t i = 0; i < count; ++i) {
        const Waveguide& guide = kWaveguides[guideOf(random)];
        char freq[32];
        std::snprintf(freq, sizeof freq, "%.3f",
                      std::uniform_real_distribution<double>(guide.lowGHz, guide.highGHz)(random));
        file << "horn-" << i << ',' << guide.a << ',' << guide.b << ',' << freq << ','
             << gainOf(random) << '\n';
    }
    if (!file.flush()) {
        fail("cannot write " + path);
    }
}

// --- The limit program --------------------------------------------------------------------------

constexpr std::string_view kResultHeader =
    ",A,B,RH,RE,L,RH/RE,L_corrected,results_done,stop,message\n";

double fieldValue(std::string_view field) {
    double value = 0.0;
    fast_float::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

// One row "name,a,b,freq,gain" and its seven results, written at out; returns the end.
char* limitRow(std::string_view line, char* out) {
    std::array<std::string_view, 5> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const void* comma = std::memchr(line.data() + start, ',', line.size() - start);
        const std::size_t end =
            comma != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(comma) - line.data())
                : line.size();
        fields[i] = line.substr(start, end - start);
        start = end + 1;
    }
    const varnoke::HornDesign design =
        varnoke::designHorn({fieldValue(fields[1]), fieldValue(fields[2]), fieldValue(fields[3]),
                             fieldValue(fields[4])});
    const std::array<double, varnoke::kHornResultCount> results = {
        design.A, design.B, design.RH, design.RE, design.L, design.ratioRHRE, design.correctedL};
    std::array<char, varnoke::kHornResultCount * varnoke::kFormattedNumberCapacity> texts;
    std::array<std::size_t, varnoke::kHornResultCount> lengths;
    varnoke::formatNumbers(results, texts.data(), lengths.data());
    out = std::copy(line.begin(), line.end(), out);
    for (std::size_t i = 0; i < results.size(); ++i) {
        *out++ = ',';
        out = std::copy_n(texts.data() + i * varnoke::kFormattedNumberCapacity, lengths[i], out);
    }
    std::memcpy(out, ",7,,\n", 5);
    return out + 5;
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno != EINTR) {
            fail(std::string("write: ") + std::strerror(errno));
        }
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
}

// Reads the file in chunks, as varnoke-calc does, and writes through one buffer.
int runLimit(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        fail(std::string("cannot open ") + path);
    }
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<char> input(2 * kChunk);
    std::vector<char> output(kChunk + 4096);
    std::size_t kept = 0;
    std::size_t written = 0;
    bool header = true;
    for (;;) {
        const ssize_t got = ::read(fd, input.data() + kept, input.size() - kept);
        if (got <= 0) {
            break;
        }
        const std::string_view data(input.data(), kept + static_cast<std::size_t>(got));
        std::size_t lineStart = 0;
        for (;;) {
            const void* newline =
                std::memchr(data.data() + lineStart, '\n', data.size() - lineStart);
            if (newline == nullptr) {
                break;
            }
            const auto lineEnd =
                static_cast<std::size_t>(static_cast<const char*>(newline) - data.data());
            const std::string_view line = data.substr(lineStart, lineEnd - lineStart);
            char* out = output.data() + written;
            if (header) {
                out = std::copy(line.begin(), line.end(), out);
                out = std::copy(kResultHeader.begin(), kResultHeader.end(), out);
                header = false;
            } else {
                out = limitRow(line, out);
            }
            written = static_cast<std::size_t>(out - output.data());
            if (written >= kChunk) {
                writeAll(1, output.data(), written);
                written = 0;
            }
            lineStart = lineEnd + 1;
        }
        kept = data.size() - lineStart;
        std::memmove(input.data(), data.data() + lineStart, kept);
    }
    writeAll(1, output.data(), written);
    ::close(fd);
    return 0;
}

// --- The gawk peer ------------------------------------------------------------------------------

// The same operations in the same order as designHorn, each one rounded double operation.
constexpr const char* kGawkProgram = R"(BEGIN { FS = "," }
NR == 1 { print $0 ",A,B,RH,RE,L,RH/RE,L_corrected,results_done,stop,message"; next }
{
    a = $2 + 0; b = $3 + 0; f = $4 + 0; g = $5 + 0
    w = 300 / f
    A = 0.45 * w * sqrt(g)
    B = w * w * g / 0.51 / 4 / 3.1415926 / A
    RH = A * A / 3 / w
    RE = B * B / 2 / w
    L = (A - a) * RH / A
    r = (B - b) * A / B / (A - a)
    Lc = L * RE * r / RH
    printf "%s,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,7,,\n", $0, A, B, RH, RE, L, r, Lc
})";

// --- Running and timing -------------------------------------------------------------------------

struct Run {
    double seconds = 0;
    double peakMiB = 0;
};

// One run of a program with its output to a file (/dev/null to time it), from spawn to exit.
Run runProgram(const std::vector<std::string>& arguments, const char* output = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        fail("cannot start " + arguments[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            fail(std::string("wait4: ") + std::strerror(errno));
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(arguments[0] + " did not exit with status 0");
    }
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0}; // KiB on Linux
}

// Compared a block at a time: this process's own memory counts in the peak of every program it
// starts afterwards.
bool sameContents(const std::string& path, const std::string& otherPath) {
    std::ifstream file(path, std::ios::binary);
    std::ifstream other(otherPath, std::ios::binary);
    std::vector<char> block(1 << 16);
    std::vector<char> otherBlock(block.size());
    while (file && other) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        other.read(otherBlock.data(), static_cast<std::streamsize>(otherBlock.size()));
        if (file.gcount() != other.gcount() ||
            !std::equal(block.begin(), block.begin() + file.gcount(), otherBlock.begin())) {
            return false;
        }
    }
    return !file && !other;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

std::size_t numberAfter(int& i, int argc, char* argv[]) {
    if (i + 1 >= argc) {
        fail(std::string(argv[i]) + " needs a number");
    }
    return static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
}

struct Contender {
    std::string name;
    std::vector<std::string> command;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string_view(argv[1]) == "--limit") {
        return runLimit(argv[2]);
    }
    std::size_t rowCount = 1'000'000;
    std::size_t bigRowCount = 10'000'000;
    std::size_t runs = 5;
    std::string gawk = "/usr/bin/gawk";
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rows") {
            rowCount = numberAfter(i, argc, argv);
        } else if (argument == "--big-rows") {
            bigRowCount = numberAfter(i, argc, argv);
        } else if (argument == "--runs") {
            runs = std::max<std::size_t>(1, numberAfter(i, argc, argv));
        } else if (argument == "--gawk" && i + 1 < argc) {
            gawk = argv[++i];
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        fail("usage: varnoke_cli_throughput PROGRAM WORK_DIR [--rows N] [--big-rows N] "
             "[--runs N] [--gawk PATH]");
    }
    const std::string program = positional[0];
    const std::string batch = positional[1] + "/batch.csv";
    const std::string bigBatch = positional[1] + "/big-batch.csv";
    const std::string self = "/proc/self/exe";
    char selfPath[4096] = {};
    if (::readlink(self.c_str(), selfPath, sizeof selfPath - 1) <= 0) {
        fail("cannot find this program's own path");
    }

    // The rows are made in a child process: the peak memory the kernel reports for a program
    // started from here includes this process's own at the time of the start.
    const pid_t writer = fork();
    if (writer == 0) {
        writeBatch(batch, rowCount, 20261222);
        writeBatch(bigBatch, bigRowCount, 20261223);
        std::_Exit(0);
    }
    int writerStatus = 0;
    if (writer < 0 || waitpid(writer, &writerStatus, 0) != writer || writerStatus != 0) {
        fail("cannot write the batches into " + positional[1]);
    }

    const std::vector<Contender> contenders = {
        {"csv", {program, "--input", batch, "--format", "csv"}},
        {"json", {program, "--input", batch, "--format", "json"}},
        {"text", {program, "--input", batch, "--format", "text"}},
        {"limit", {selfPath, "--limit", batch}},
        {"gawk", {gawk, kGawkProgram, batch}},
    };

    // The comparison means something only if the three write the same bytes.
    const std::string expected = positional[1] + "/expected.csv";
    const std::string other = positional[1] + "/other.csv";
    runProgram(contenders[0].command, expected.c_str());
    for (const Contender& contender : {contenders[3], contenders[4]}) {
        runProgram(contender.command, other.c_str());
        if (!sameContents(expected, other)) {
            fail(contender.name + " does not write what varnoke-calc --format csv writes");
        }
    }
    std::remove(expected.c_str());
    std::remove(other.c_str());

    // Interleaved, so that a slower moment of the machine falls on all of them alike.
    std::map<std::string, std::vector<double>> rates;
    std::map<std::string, std::vector<double>> peaks;
    for (std::size_t run = 0; run < runs; ++run) {
        for (const Contender& contender : contenders) {
            const Run result = runProgram(contender.command);
            rates[contender.name].push_back(static_cast<double>(rowCount) / result.seconds);
            peaks[contender.name].push_back(result.peakMiB);
        }
    }
    const double limit = median(rates["limit"]);
    const double peer = median(rates["gawk"]);
    std::printf("%zu rows, waveguides mixed, to /dev/null; median of %zu interleaved runs\n",
                rowCount, runs);
    std::printf("  %-28s %12s %10s %10s %9s\n", "", "designs/s", "vs limit", "vs gawk", "peak MiB");
    for (const Contender& contender : contenders) {
        const double rate = median(rates[contender.name]);
        const std::string label = contender.name == "limit" ? "limit (arithmetic, formatting)"
                                  : contender.name == "gawk"
                                      ? "gawk, printf \"%.15g\""
                                      : "varnoke-calc --format " + contender.name;
        std::printf("  %-28s %12.0f %10.2f %10.2f %9.1f\n", label.c_str(), rate, rate / limit,
                    rate / peer, median(peaks[contender.name]));
    }

    // A million and one designs as a sweep of the frequency, from the command line.
    constexpr std::uint64_t sweepDesigns = 1'000'001;
    std::vector<double> sweepRates;
    for (std::size_t run = 0; run < runs; ++run) {
        const Run result = runProgram({program, "--a", "22.86", "--b", "10.16", "--freq",
                                       "8:12:0.000004", "--gain", "100", "--format", "csv"});
        sweepRates.push_back(static_cast<double>(sweepDesigns) / result.seconds);
    }
    std::printf("  %-28s %12.0f\n", "sweep of 1000001, csv", median(sweepRates));

    const Run big = runProgram({program, "--input", bigBatch, "--format", "csv"});
    const double csvPeak = median(peaks["csv"]);
    std::printf("\n%zu rows, csv: %.1f s, peak %.1f MiB; peak for %zu rows %.1f MiB (ratio %.2f)\n",
                bigRowCount, big.seconds, big.peakMiB, rowCount, csvPeak, big.peakMiB / csvPeak);
    std::remove(batch.c_str());
    std::remove(bigBatch.c_str());
    return 0;
}

// The run driver, as a list of named steps.
#include "driver/run_driver.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/output_file.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/hairpin_state.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/pass1_frame.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/reset_record.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "common/version.hpp"
#include "driver/input_loader.hpp"
#include "driver/midi_channels.hpp"
#include "midi/midi_file.hpp"
#include "pass1/pass1_driver.hpp"
#include "driver/line_break_optimiser.hpp"
#include "pass2/pass2_driver.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// The driver's own state for one run.
struct RunState {
    // Holds the name as checkedName returns it, without its extension; the input, log and MIDI
    // file names are all formed by adding an ending to it.
    std::string jobnameq;
    int lenjob = 0;
    std::string infileq;
    bool isoptim = false;
    bool isfirst = true;
    int ncalls = 0;
    int nsyst = 0;
    SystemTable nbarpsys;
    StretchTable stretchsys;
    // Owns the stream that io().log points to, so it must live until runMain has cleared that
    // pointer. It is empty until openLog fills it.
    std::optional<OutputFile> logFile;
};

[[noreturn]] void refuse(const std::string& message) {
    consoleLine(message);
    stop1();
}

// Length of a job name: the position of its last non-blank character.
std::string checkedName(const std::string& raw) {
    // Trailing blanks go first, since otherwise they would hide the extension from the comparison
    // below.
    std::string name = raw.substr(0, static_cast<std::size_t>(lenstr(raw)));
    for (const char* ext : {".zvk", ".ZVK"}) {
        // The size must exceed 4, so a bare ".zvk" is kept as a name instead of becoming empty.
        // Only one extension is removed: "a.ZVK.zvk" becomes "a.ZVK".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0) {
            name.resize(name.size() - 4);
            break;
        }
    }
    // The limit applies to the name without its extension, so "song.zvk" counts as 4 characters.
    if (static_cast<int>(name.size()) > kMaxJobName) refuse("Jobname is too long. Try again.");
    if (lenstr(name) == 0) refuse("No was jobname entered. Try again.");
    return name;
}

bool fileExists(const std::string& name) {
    // The error_code form keeps a file system error from throwing; such an error counts as "not
    // there".
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

void findInputFile(RunState& run) {
    const std::string lower = run.jobnameq + ".zvk";
    const std::string upper = run.jobnameq + ".ZVK";
    // The lower-case ending wins when both files exist.
    if (fileExists(lower)) {
        run.infileq = lower;
    } else if (fileExists(upper)) {
        run.infileq = upper;
    } else {
        refuse("Cannot find file " + padAtLeast(lower, 47));
    }
}

void openLog(RunState& run) {
    const std::string name = run.jobnameq + ".zvl";
    run.logFile.emplace(name);
    if (!run.logFile->isOpen()) refuse("Cannot create the log file " + name);
    // The pointer is set only once the file is known to be open, so a refusal above leaves no log
    // attached.
    io().log = &run.logFile->stream();
}

void printBanner(const RunState& run) {
    printl(std::string("This is ZVK, Version ") + kVersion + ", " + kReleaseDate);
    printl("Opening " + padAtLeast(run.infileq, 47));
}

void loadInput(const RunState& run) {
    // Binary mode hands the bytes on unchanged, line ends included, on every platform.
    std::ifstream in(run.infileq, std::ios::binary);
    std::error_code ec;
    // On some platforms a folder can be opened as a stream and fails only when read, so it is
    // refused by name here.
    if (!in || std::filesystem::is_directory(run.infileq, ec)) {
        printl("Cannot read file " + run.infileq);
        stop1();
    }
    const std::string content = readWhole(in);
    // Checked after the read, because a failure part way would otherwise pass a shortened input on
    // to loadLineBuffer.
    if (in.bad()) {
        printl("Cannot read file " + run.infileq);
        stop1();
    }
    loadLineBuffer(content);
}

// The MIDI file is made in memory first and created only once it is
// complete, so that no error leaves a part of it behind.
void writeMidiFile(const RunState& run) {
    const std::string name = run.jobnameq + ".mid";
    printl(" ");
    printl("Writing " + name);
    const std::string bytes = writemidi(run.jobnameq, run.lenjob);
    OutputFile midiFile(name);
    const bool opened = midiFile.isOpen();
    bool written = opened;
    if (written) {
        midiFile.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The result of close counts too: buffered bytes may reach the disk only then, so a full
        // disk can show up this late.
        written = midiFile.close();
    }
    if (!written) {
        // Only a file this run wrote a part of goes: a path that could not
        // be opened (a folder of that name, say) is left as it was.
        std::error_code ec;
        if (opened) std::filesystem::remove(name, ec);
        printl("Cannot write the MIDI file " + name);
        stop1();
    }
}

// Pass 1; then either the line-break optimiser, or a normal run: track
// assignment, pass 2, MIDI file.
void runPasses(RunState& run) {
    if (run.isoptim) printl("Starting an iteration");
    zvka(run.jobnameq, run.lenjob, run.isfirst, run.nsyst, run.nbarpsys, run.isoptim);
    if (run.isoptim) {
        OptimiserRun optimiser;
        optimiser.jobnameq = run.jobnameq;
        optimiser.lenjob = run.lenjob;
        optimiser.isfirst = run.isfirst;
        optimiser.nsyst = run.nsyst;
        optimiser.nbarpsys = run.nbarpsys;
        optimiseLineBreaks(optimiser);
        // An optimiser run ends here; the steps below belong to a normal run only.
        return;
    }
    // Placed after pass 1 so that the MIDI switch and the staff count are read as that pass leaves
    // them.
    if (commidi.ismidion) assignMidiChannels(a1ll.nv1);
    zvkb(true, run.stretchsys, run.ncalls, run.isoptim);
    if (commidi.ismidion) writeMidiFile(run);
}

}  // namespace

std::string takeJobName(const std::vector<std::string>& args, bool& isoptim) {
    if (args.empty()) {
        consoleLine("You could have entered a jobname on the command line,");
        consoleLine("      but you may enter one now:");
        std::string answer;
        // The typed answer goes through the same check as an argument, so an empty answer ends the
        // run.
        readInputLine(answer);
        return checkedName(answer);
    }
    if (args.size() == 2) {
        // Called only for its refusals; the returned name is dropped. A blank first argument is
        // thus reported as a missing job name, not as an illegal option.
        checkedName(args[0]);
        if (args[0].substr(0, static_cast<std::size_t>(lenstr(args[0]))) != "-o")
            refuse("Illegal option on command line");
        isoptim = true;
        return checkedName(args[1]);
    }
    // Reached with one argument or with more than two; only the first is used.
    return checkedName(args[0]);
}

void resetAllRecords() {
    resetRecord<Inbuff>(inbuff);
    resetRecord<Commac>(commac);
    resetRecord<C1ommac>(c1ommac);
    resetRecord<A1ll>(a1ll);
    resetRecord<C1omget>(c1omget);
    resetRecord<C1omnotes>(c1omnotes);
    resetRecord<Comkeys>(comkeys);
    resetRecord<Commus>(commus);
    resetRecord<C1ommvl>(c1ommvl);
    resetRecord<C1omframe>(c1omframe);
    resetRecord<C1omlists>(c1omlists);
    resetRecord<Comnvst>(comnvst);
    resetRecord<Comeon>(comeon);
    resetRecord<Linecom>(linecom);
    resetRecord<Comget>(comget);
    resetRecord<Cblock>(cblock);
    resetRecord<Compage>(compage);
    resetRecord<Comdyn>(comdyn);
    resetRecord<Comhairpin>(comhairpin);
    resetRecord<Combmh>(combmh);
    resetRecord<Spfacs>(spfacs);
    resetRecord<Comtitl>(comtitl);
    resetRecord<Cominbot>(cominbot);
    resetRecord<Comstart>(comstart);
    resetRecord<Comkbdrests>(comkbdrests);
    resetRecord<Comtrans>(comtrans);
    resetRecord<Comtol>(comtol);
    resetRecord<Comslur>(comslur);
    resetRecord<Comhead>(comhead);
    resetRecord<Combjmp>(combjmp);
    resetRecord<Pass2Header>(pass2hdr);
    resetSecondPassRecords();
    resetWriterRecords();
    // Covers the MIDI records, which is why they are missing from the list above.
    setMidiStartValues();
}

// Runs the steps in order, each relying on what the earlier ones put into run. A RunStop thrown by
// a step skips the rest and supplies the exit status; without one the status stays 0. No other
// exception is caught here.
int runMain(const std::vector<std::string>& args) {
    // Declared outside the try block so that the log stream is still alive for the flush after a
    // stop.
    RunState run;
    int status = 0;
    try {
        // Done before the first step that can refuse, so even an early stop finds these records
        // set.
        setMidiStartValues();
        commus.musicsize = 0;
        run.jobnameq = takeJobName(args, run.isoptim);
        run.lenjob = static_cast<int>(run.jobnameq.size());
        findInputFile(run);
        // Comes after the input file is found, so a mistyped job name creates no log file.
        openLog(run);
        printBanner(run);
        loadInput(run);
        runPasses(run);
    } catch (const RunStop& stop) {
        status = stop.status;
    }
    // Reached after a normal end and after a stop alike. The flush has to come before the pointer
    // is cleared, and the pointer has to be cleared before run goes out of scope and closes the
    // log; otherwise io().log would point to a destroyed stream.
    io().flush();
    io().log = nullptr;
    return status;
}

}  // namespace zvk

#pragma once

#include "CommandData.h"
#include "RawBytes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

class wxDataInputStream;
class wxDataOutputStream;
class wxFFile;
class wxFFileInputStream;
class wxFFileOutputStream;
class wxInputStream;
class JournalMemoryOutput;
class wxOutputStream;
class wxZlibOutputStream;

// The journal of the export commands the engine carried out since the last
// saved output, so that a failed export can be run again from its start.
// Records live in memory first; once the journal grows past the spill
// threshold it moves into a compressed file (a zlib stream) in the
// temporary folder, named "vxtmpc" and the first free number. Records read back in the order they
// were written, each as a new command record.
//
// Only the engine's thread uses a journal.
class PrikazyBuffer
{
public:
    static constexpr size_t MemoryLimit = 10000000;
    static constexpr size_t SpillThreshold = 9995000;
    static constexpr size_t SpillBufferSize = 5000000;
    static constexpr int CompressionLevel = 5;
    static constexpr uint32_t EndMarker = 0xA3C91F2B;

    // The spill file goes into the folder; an empty folder is the system's
    // temporary folder.
    explicit PrikazyBuffer(const wxString& folder = wxString());
    PrikazyBuffer(const PrikazyBuffer&) = delete;
    PrikazyBuffer& operator=(const PrikazyBuffer&) = delete;
    // Clears the journal, which deletes the spill file.
    virtual ~PrikazyBuffer();

    // Appends one record; nothing while the journal is inactive or after a
    // failed write (until the next Clear).
    void Append(int32_t code, const CommandData& command);
    // Prepares reading from the first record; false when nothing is written.
    bool Rewind();
    // The next record as a new command owned by the caller (also after a
    // failed read); false at the end of the records, after a read failure,
    // or when the record does not end with the end marker.
    bool ReadNext(int32_t& code, std::unique_ptr<CommandData>& command);
    // Back to the empty journal in memory; deletes the spill file. The
    // active flag stays.
    void Clear();
    bool HasData() const;

    bool IsInMemory() const { return inMemory; }
    bool HasFailed() const { return failed; }
    // The spill file, empty while the journal has none.
    wxString GetSpillFile() const { return spillFile ? spillName : wxString(); }
    int GetWriteCount() const { return writeCount; }

    // The journal is in use for the current export.
    bool active = true;
    // The last appended record was a save.
    bool lastWasSave = false;
    // The requestor of the last appended record.
    int32_t lastRequestor = 0;

private:
    void MakeOutput();
    // Moves the journal into the spill file once it is past the threshold.
    void SpillCheck();
    bool OpenSpillFile();
    void CloseReader();
    void WriteRecord(int32_t code, const CommandData& command);
    // Where a record's fields go: the memory journal itself, or the
    // gathering buffer in front of the spill file.
    RawBytes& RecordTarget();
    // Writes the gathered part of the record to the output (nothing while
    // the fields go straight into memory).
    void FlushRecord();
    bool ReadRecord(CommandData& command);
    // Throws when the writer or the output stream reports an error.
    void CheckOutput() const;

    wxString folder;
    wxString spillName;
    int readCount = 0;
    int writeCount = 0;
    bool failed = false;
    bool spillFailed = false;
    bool inMemory = true;

    // Declared in the order they must go: streams before what they write to.
    std::unique_ptr<wxFFile> spillFile;
    std::unique_ptr<wxFFileOutputStream> spillOut;
    std::unique_ptr<wxZlibOutputStream> compressedOut;
    std::unique_ptr<JournalMemoryOutput> memoryOut;
    // memoryOut, or the buffered stream on compressedOut once spilled.
    wxOutputStream* out = nullptr;
    std::unique_ptr<wxOutputStream> bufferedOut;
    std::unique_ptr<wxDataOutputStream> dataOut;
    // The record being written once spilled, gathered between writes to the
    // output.
    RawBytes record;

    // The bytes of the colour last written in each of a record's two colour
    // places: the marks of a sheet repeat a few colours, and comparing one
    // costs less than encoding it again.
    struct WrittenColour
    {
        std::optional<Barva> colour;
        std::string bytes;
    };
    WrittenColour writtenColours[2];

    // What a reader of the in-memory journal reads: the records as they were
    // at the rewind (appends go on into memoryOut).
    std::vector<char> readSnapshot;
    std::unique_ptr<wxFFileInputStream> spillIn;
    std::unique_ptr<wxInputStream> in;
    std::unique_ptr<wxDataInputStream> dataIn;
};

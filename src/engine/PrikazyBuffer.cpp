/*
 * Keeps export commands as a byte journal and turns them back into command records in the order
 * they were appended. Append encodes a record through WriteRecord, first into memory and, once
 * SpillCheck finds the threshold passed, through a buffer and a zlib stream into a file. Rewind
 * makes what was appended so far readable and must come before ReadNext, which decodes one record
 * per call with ReadRecord. No field names or types are stored, so the field order in WriteRecord
 * and ReadRecord has to change together. An exception caught while appending, rewinding or reading
 * empties the whole journal and leaves it marked as failed.
 */
#include "PrikazyBuffer.h"

#include "MarkCommands.h"
#include "RawBytes.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <wx/buffer.h>
#include <wx/datstrm.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/zstream.h>

// The in-memory journal. A memory stream of the toolkit grows its buffer by
// what each write needs, so the many small writes of a long export copied
// the whole journal again and again; this one grows geometrically. Records
// are gathered straight into it (Raw), without a copy through the stream.
class JournalMemoryOutput : public wxOutputStream
{
public:
    // A 500-page export journals about a megabyte. The room is taken
    // up front, not touched until written, so the journal seldom moves.
    JournalMemoryOutput() { raw.Reserve(InitialRoom); }

    // The view points into the buffer itself and holds only until the next write, which may move
    // the bytes.
    std::string_view Bytes() const { return raw.Bytes(); }
    RawBytes& Raw() { return raw; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        raw.PutBytes(buffer, size);
        return size;
    }
    // Fields written through Raw do not pass through the stream, so the position is taken from the
    // buffer. SpillCheck and CheckOutput measure the journal by it.
    wxFileOffset OnSysTell() const override { return static_cast<wxFileOffset>(raw.Size()); }

private:
    static constexpr size_t InitialRoom = 1 << 20;
    RawBytes raw;
};

namespace
{
// Kinds of drawing data a record carries.
enum DrawDataKind : uint8_t
{
    NoDrawData = 0,
    ClipChainData = 1,
    TextRunsData = 2,
};

void PutRect(RawBytes& out, const CommandRect& r)
{
    out.PutDouble(r.x);
    out.PutDouble(r.y);
    out.PutDouble(r.width);
    out.PutDouble(r.height);
}

// Takes the four numbers in the order PutRect wrote them. Each is read in its own statement, which
// fixes that order.
CommandRect ReadRect(wxDataInputStream& in)
{
    CommandRect r;
    r.x = in.ReadDouble();
    r.y = in.ReadDouble();
    r.width = in.ReadDouble();
    r.height = in.ReadDouble();
    return r;
}

// The bit pattern is kept, so a negative number returns unchanged from ReadInt: -1 travels as
// 0xFFFFFFFF.
void PutInt(RawBytes& out, int32_t value)
{
    out.Put32(static_cast<uint32_t>(value));
}

int32_t ReadInt(wxDataInputStream& in)
{
    return static_cast<int32_t>(in.Read32());
}

// Small codes travel as one byte and come back with their sign: -1 stays -1.
void PutSmall(RawBytes& out, int32_t value)
{
    out.Put8(static_cast<uint8_t>(value & 0xFF));
}

// Only -128 to 127 survive the trip through PutSmall: 200 is stored as 0xC8 and comes back as -56.
int32_t ReadSmall(wxDataInputStream& in)
{
    return static_cast<int8_t>(in.Read8());
}

// True when Barva::PutRaw writes the same bytes for both colours (numbers
// compared bit for bit, so a zero of the other sign or a NaN counts as
// different).
bool SameRaw(const Barva& a, const Barva& b)
{
    const auto sameBits = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return a.lineStyle == b.lineStyle && a.inUse == b.inUse && a.priority == b.priority && a.defined == b.defined &&
           a.overprint == b.overprint && a.none == b.none && sameBits(a.c, b.c) && sameBits(a.m, b.m) &&
           sameBits(a.y, b.y) && sameBits(a.k, b.k) && sameBits(a.tint, b.tint) && a.rgbDefined == b.rgbDefined &&
           a.cmykDefined == b.cmykDefined && a.screen == b.screen && a.name == b.name;
}

std::filesystem::path ToPath(const wxString& s)
{
    return std::filesystem::path(s.utf8_string());
}
} // namespace

PrikazyBuffer::PrikazyBuffer(const wxString& spillFolder) : folder(spillFolder)
{
}

PrikazyBuffer::~PrikazyBuffer()
{
    Clear();
}

void PrikazyBuffer::CheckOutput() const
{
    // The streams report trouble through their state, so it is turned into an exception here for
    // the catch in Append.
    if (!out || !out->IsOk() || !dataOut->IsOk())
        throw std::runtime_error("journal write failed");
    // Without a spill file the memory is the limit.
    if (inMemory && memoryOut && static_cast<size_t>(memoryOut->TellO()) > MemoryLimit)
        throw std::runtime_error("journal full");
}

// Opens the memory journal on first use and again after a Clear. While out is set, in memory or
// spilled, it changes nothing.
void PrikazyBuffer::MakeOutput()
{
    if (out)
        return;
    memoryOut = std::make_unique<JournalMemoryOutput>();
    out = memoryOut.get();
    dataOut = std::make_unique<wxDataOutputStream>(*out, wxConvUTF8);
    writeCount = 0;
}

// May return false with spillFile still set, when the file was created but its stream is not
// usable; SpillCheck then closes and deletes it.
bool PrikazyBuffer::OpenSpillFile()
{
    try
    {
        const std::filesystem::path base =
            folder.empty() ? std::filesystem::temp_directory_path() : ToPath(folder);
        spillName.clear();
        for (int number = 0; number < 100000; ++number)
        {
            const std::filesystem::path candidate = base / ("vxtmpc" + std::to_string(number));
            // With the error code a failed lookup does not throw. Such a name is passed over like
            // one already taken.
            std::error_code error;
            if (std::filesystem::exists(candidate, error) || error)
                continue;
            // Created exclusively: a file another process made in between
            // is left alone and the next number is tried.
            FILE* handle = std::fopen(candidate.c_str(), "wb+x");
            if (!handle)
            {
                if (errno == EEXIST)
                    continue;
                return false;
            }
            // wxFFile takes over the handle and closes it, so there is no fclose here.
            spillFile = std::make_unique<wxFFile>(handle);
            spillName = wxString::FromUTF8(candidate.string());
            break;
        }
        if (!spillFile)
            return false;
        spillOut = std::make_unique<wxFFileOutputStream>(*spillFile);
        return spillOut->IsOk();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void PrikazyBuffer::SpillCheck()
{
    // The threshold itself still fits: at 9995000 bytes the journal stays in memory, at 9995001 it
    // moves.
    if (!inMemory || !memoryOut || static_cast<size_t>(memoryOut->TellO()) <= SpillThreshold)
        return;
    // A failed opening is not tried again. The journal then goes on in memory until CheckOutput
    // finds it over MemoryLimit.
    if (spillFailed)
        return;
    if (!spillFile && !OpenSpillFile())
    {
        spillFailed = true;
        spillOut.reset();
        if (spillFile)
        {
            spillFile->Close();
            spillFile.reset();
            wxRemoveFile(spillName);
        }
        return;
    }
    inMemory = false;
    compressedOut = std::make_unique<wxZlibOutputStream>(*spillOut, CompressionLevel, wxZLIB_ZLIB);
    if (!compressedOut->IsOk())
        throw std::runtime_error("journal spill failed");
    bufferedOut = std::make_unique<wxBufferedOutputStream>(*compressedOut, SpillBufferSize);
    // The view reaches into memoryOut, so the bytes have to be written before memoryOut is
    // released below.
    const std::string_view bytes = memoryOut->Bytes();
    const size_t length = bytes.size();
    bufferedOut->Write(bytes.data(), length);
    // Pushes the buffered bytes into the compressor now, so that an error there is seen by the
    // test below and not at some later record.
    bufferedOut->Sync();
    if (bufferedOut->LastWrite() != length || !bufferedOut->IsOk())
        throw std::runtime_error("journal spill failed");
    // The data stream and out move to the buffered stream before the memory stream they used is
    // destroyed.
    dataOut = std::make_unique<wxDataOutputStream>(*bufferedOut, wxConvUTF8);
    out = bufferedOut.get();
    memoryOut.reset();
    // A reading in progress ends with the move: dataIn is gone, so ReadNext returns false until
    // the next Rewind.
    CloseReader();
}

void PrikazyBuffer::Append(int32_t code, const CommandData& command)
{
    if (failed || !active)
        return;
    lastWasSave = code == CmdSaveOutput;
    try
    {
        // Has to come first, since SpillCheck measures memoryOut and WriteRecord writes to out.
        MakeOutput();
        SpillCheck();
        ++writeCount;
        lastRequestor = command.requestor;
        WriteRecord(code, command);
        CheckOutput();
    }
    catch (const std::exception&)
    {
        // A record may be half written at this point and could not be read back, so the whole
        // journal goes. The flag is set after Clear because Clear resets it.
        Clear();
        failed = true;
    }
}

// Needs MakeOutput to have run. A spill destroys the memory buffer, so a reference obtained before
// a SpillCheck must not be used after it.
RawBytes& PrikazyBuffer::RecordTarget()
{
    return out == memoryOut.get() ? memoryOut->Raw() : record;
}

void PrikazyBuffer::FlushRecord()
{
    record.WriteTo(*out);
}

void PrikazyBuffer::WriteRecord(int32_t code, const CommandData& command)
{
    // In memory the fields go straight into the journal. Once spilled they
    // are gathered and reach the stream in a few writes; before every spill
    // check the gathered part goes out, so that the check sees the stream
    // where a field-by-field writer would have left it. A check may spill
    // the journal, so the target is asked again after each.
    RawBytes* data = &RecordTarget();
    PutInt(*data, code);
    // One bit for each switch: done and syncWait alone give 0x01 | 0x04 = 0x05. ReadRecord tests
    // the same masks.
    const uint8_t flags = (command.done ? 0x01 : 0) | (command.wait ? 0x02 : 0) | (command.syncWait ? 0x04 : 0) |
                          (command.flagA ? 0x08 : 0) | (command.flagB ? 0x10 : 0) | (command.boolA ? 0x20 : 0);
    data->Put8(flags);
    PutInt(*data, command.tag);
    PutInt(*data, command.page);
    data->PutString(command.path);
    data->PutString(command.text2);
    data->PutString(command.text3);
    // The first byte tells a missing list from an empty one, and a 1 precedes each string. No list
    // is 0, an empty list is 1 0, and one string is 1 1 text 0, so no count is stored.
    data->Put8(command.strings ? 1 : 0);
    if (command.strings)
    {
        for (const wxString& s : *command.strings)
        {
            data->Put8(1);
            data->PutString(s);
        }
        data->Put8(0);
    }
    PutInt(*data, command.requestor);
    PutInt(*data, command.priority);
    for (double v : command.values)
        data->PutDouble(v);
    data->PutDouble(command.value4);
    data->PutDouble(command.angle);
    PutRect(*data, command.rect1);
    data->PutDouble(command.point.x);
    data->PutDouble(command.point.y);
    PutRect(*data, command.rect2);
    PutRect(*data, command.rect3);
    PutRect(*data, command.rect4);
    data->Put8(command.byteA);
    data->Put8(command.byteB);
    PutSmall(*data, command.unit);
    PutSmall(*data, command.style);
    PutSmall(*data, command.quarterTurns);
    PutSmall(*data, command.pageBox);
    PutSmall(*data, command.intA);
    PutInt(*data, command.id);
    PutInt(*data, command.intB);
    PutInt(*data, command.intC);
    PutInt(*data, command.kind);
    // The drawing data: a clip chain or the runs of a text.
    if (const auto* chain = dynamic_cast<const MarkClipChain*>(command.drawData.get()))
    {
        data->Put8(ClipChainData);
        for (const MarkClipNode& node : chain->nodes)
        {
            // A record may start in memory and end in the file. SpillCheck copies the part already
            // written and the rest is appended behind it, so the reader meets one unbroken
            // sequence.
            FlushRecord();
            SpillCheck();
            data = &RecordTarget();
            data->Put8(1);
            PutInt(*data, node.kind);
            PutRect(*data, node.rect);
            PutInt(*data, node.flag);
            PutInt(*data, node.last);
        }
        data->Put8(0);
    }
    else if (const auto* runs = dynamic_cast<const MarkTextRuns*>(command.drawData.get()))
    {
        data->Put8(TextRunsData);
        for (size_t i = 0; i < runs->runs.GetCount(); ++i)
        {
            FlushRecord();
            SpillCheck();
            data = &RecordTarget();
            // This byte has to reach the output before the run does. Once spilled it sits in the
            // gathering buffer, which the run bypasses, so without the flush below it would land
            // behind the run.
            data->Put8(1);
            // A text format writes through the data stream itself.
            FlushRecord();
            runs->runs[i].Write(*dataOut);
        }
        data->Put8(0);
    }
    else
    {
        data->Put8(NoDrawData);
    }
    FlushRecord();
    SpillCheck();
    data = &RecordTarget();
    const std::optional<Barva>* colours[2] = {&command.colour1, &command.colour2};
    for (int place = 0; place < 2; ++place)
    {
        const std::optional<Barva>& colour = *colours[place];
        data->Put8(colour ? 1 : 0);
        if (!colour)
            continue;
        // Each place remembers one colour. When two records in a row have the same first colour,
        // the second record reuses the stored bytes; a different colour replaces them.
        WrittenColour& written = writtenColours[place];
        if (written.colour && SameRaw(*written.colour, *colour))
        {
            data->PutBytes(written.bytes.data(), written.bytes.size());
            continue;
        }
        // Marks where the encoding starts, so that only its own bytes are kept: with 5000 bytes
        // before PutRaw and 5060 after, substr(5000) yields the 60 new ones. No SpillCheck may
        // come in between, as data could then point to a released buffer.
        const size_t before = data->Size();
        colour->PutRaw(*data);
        written.bytes.assign(data->Bytes().substr(before));
        written.colour = *colour;
    }
    data->Put8(command.sheetSetting ? 1 : 0);
    if (command.sheetSetting)
        command.sheetSetting->PutRaw(*data);
    // ReadRecord expects this value in the last four bytes, so a difference in layout between
    // writer and reader tends to show at the record where it occurs.
    data->Put32(EndMarker);
    FlushRecord();
}

bool PrikazyBuffer::Rewind()
{
    try
    {
        MakeOutput();
        if (writeCount == 0)
            return false;
        // Drops an earlier reading and sets readCount back, so Rewind can be called again to start
        // over. It must run before readSnapshot changes, because the old memory stream reads
        // directly from that vector.
        CloseReader();
        if (inMemory)
        {
            const std::string_view bytes = memoryOut->Bytes();
            readSnapshot.assign(bytes.begin(), bytes.end());
            in = std::make_unique<wxMemoryInputStream>(readSnapshot.data(), readSnapshot.size());
        }
        else
        {
            // The order follows the data: buffer to compressor, compressor to file stream, then
            // the C library's buffer to the file. A step taken too early would miss what the stage
            // before it still holds.
            bufferedOut->Sync();
            compressedOut->Sync();
            spillOut->Sync();
            spillFile->Flush();
            // The file is opened a second time by name, so reading has its own position and does
            // not move the one used for writing.
            spillIn = std::make_unique<wxFFileInputStream>(spillName, "rb");
            if (!spillIn->IsOk())
                throw std::runtime_error("journal spill file cannot be read");
            // Everything written so far was flushed to a point the reader
            // can decompress up to; it reads no further than the records.
            in = std::make_unique<wxZlibInputStream>(*spillIn, wxZLIB_ZLIB);
        }
        dataIn = std::make_unique<wxDataInputStream>(*in, wxConvUTF8);
        readCount = 0;
        return true;
    }
    catch (const std::exception&)
    {
        Clear();
        failed = true;
        return false;
    }
}

bool PrikazyBuffer::ReadNext(int32_t& code, std::unique_ptr<CommandData>& command)
{
    if (readCount >= writeCount || !dataIn)
    {
        CloseReader();
        return false;
    }
    // Records appended after Rewind raise writeCount but are not in the snapshot, so the count
    // alone cannot tell that the reader is used up.
    if (in->Eof())
        return false;
    try
    {
        code = ReadInt(*dataIn);
        ++readCount;
        command = std::make_unique<CommandData>();
        // ReadRecord refuses an unknown drawing kind or a wrong end marker; the stream state
        // covers data that ran out or could not be decompressed.
        if (!ReadRecord(*command) || !in->IsOk())
            throw std::runtime_error("journal read failed");
        return true;
    }
    catch (const std::exception&)
    {
        Clear();
        failed = true;
        return false;
    }
}

bool PrikazyBuffer::ReadRecord(CommandData& command)
{
    wxDataInputStream& data = *dataIn;
    const uint8_t flags = data.Read8();
    command.done = (flags & 0x01) != 0;
    command.wait = (flags & 0x02) != 0;
    command.syncWait = (flags & 0x04) != 0;
    command.flagA = (flags & 0x08) != 0;
    command.flagB = (flags & 0x10) != 0;
    command.boolA = (flags & 0x20) != 0;
    command.tag = ReadInt(data);
    command.page = ReadInt(data);
    command.path = data.ReadString();
    command.text2 = data.ReadString();
    command.text3 = data.ReadString();
    if (data.Read8() != 0)
    {
        command.strings = std::make_unique<wxArrayString>();
        // A byte other than 1 ends the list. The stream is tested first, so that a broken one
        // cannot keep the loop running.
        while (in->IsOk() && data.Read8() == 1)
            command.strings->Add(data.ReadString());
    }
    command.requestor = ReadInt(data);
    command.priority = ReadInt(data);
    for (double& v : command.values)
        v = data.ReadDouble();
    command.value4 = data.ReadDouble();
    command.angle = data.ReadDouble();
    command.rect1 = ReadRect(data);
    command.point.x = data.ReadDouble();
    command.point.y = data.ReadDouble();
    command.rect2 = ReadRect(data);
    command.rect3 = ReadRect(data);
    command.rect4 = ReadRect(data);
    command.byteA = data.Read8();
    command.byteB = data.Read8();
    command.unit = ReadSmall(data);
    command.style = ReadSmall(data);
    command.quarterTurns = ReadSmall(data);
    command.pageBox = ReadSmall(data);
    command.intA = ReadSmall(data);
    command.id = ReadInt(data);
    command.intB = ReadInt(data);
    command.intC = ReadInt(data);
    command.kind = ReadInt(data);
    const uint8_t drawKind = data.Read8();
    if (drawKind == ClipChainData)
    {
        auto chain = std::make_unique<MarkClipChain>();
        while (in->IsOk() && data.Read8() == 1)
        {
            MarkClipNode node;
            node.kind = ReadInt(data);
            node.rect = ReadRect(data);
            node.flag = ReadInt(data);
            node.last = ReadInt(data);
            chain->nodes.push_back(node);
        }
        command.drawData = std::move(chain);
    }
    else if (drawKind == TextRunsData)
    {
        auto runs = std::make_unique<MarkTextRuns>();
        while (in->IsOk() && data.Read8() == 1)
            runs->runs.Add(TextAttr(data));
        command.drawData = std::move(runs);
    }
    else if (drawKind != NoDrawData)
    {
        // The length of an unknown kind is not stored, so the fields behind it cannot be found and
        // the record is given up.
        return false;
    }
    // A place whose byte is 0 keeps its empty optional, just as it was when written.
    for (std::optional<Barva>* colour : {&command.colour1, &command.colour2})
        if (data.Read8() == 1)
            colour->emplace().ReadRaw(data);
    if (data.Read8() == 1)
    {
        command.sheetSetting = std::make_unique<SheetExportSetting>();
        command.sheetSetting->ReadRaw(data);
    }
    return data.Read32() == EndMarker;
}

void PrikazyBuffer::CloseReader()
{
    // Released from the outside in: dataIn reads from in, and in reads from spillIn or
    // readSnapshot.
    dataIn.reset();
    in.reset();
    spillIn.reset();
    // Assigning a new vector gives the memory back, which clear() would keep.
    readSnapshot = std::vector<char>();
    readCount = 0;
}

void PrikazyBuffer::Clear()
{
    // Closing a half-written compressed stream may complain; nobody is to see it.
    wxLogNull quiet;
    CloseReader();
    record.Clear();
    // The streams go from the outermost inwards. Destroying the buffered stream may still write
    // into the compressor, and that into the file stream, so each needs the next one alive. The
    // file is closed after them and deleted last.
    dataOut.reset();
    out = nullptr;
    bufferedOut.reset();
    compressedOut.reset();
    memoryOut.reset();
    spillOut.reset();
    if (spillFile)
    {
        spillFile->Close();
        spillFile.reset();
    }
    if (!spillName.empty())
    {
        // With the error code a failed deletion does not throw, which matters because Clear also
        // runs in the destructor and in catch blocks.
        std::error_code ignored;
        std::filesystem::remove(ToPath(spillName), ignored);
        spillName.clear();
    }
    writeCount = 0;
    lastWasSave = false;
    inMemory = true;
    failed = false;
}

bool PrikazyBuffer::HasData() const
{
    // Rewind creates the output even for an empty journal, so a set pointer alone does not mean
    // there are records.
    return out != nullptr && writeCount > 0;
}

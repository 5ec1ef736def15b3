// The plug-in's calls into the PDF tables are logged by name when a logger
// is set, and every operation of every table is covered.

#include "PdfCallLog.h"
#include "PdfTables.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace hostsdk;

namespace {

std::mutex seenMutex;
std::vector<std::string> seen;

void Record(const char* call)
{
    std::lock_guard<std::mutex> lock(seenMutex);
    seen.emplace_back(call);
}

template <typename Table> const Table& Offered(const char* name)
{
    uint32_t version = 0;
    const void* table = viewerpdf::FindPdfTable(name, 0, &version);
    EXPECT_NE(table, nullptr) << name;
    return *static_cast<const Table*>(table);
}

} // namespace

TEST(PdfCallLog, EveryOperationOfEveryTableIsLogged)
{
    const struct
    {
        const char* name;
        size_t size;
    } tables[] = {
        {ASFileSysTableName, sizeof(ASFileSysTable)},
        {ASExtraTableName, sizeof(ASExtraTable)},
        {PDModelTableName, sizeof(PDModelTable)},
        {CosTableName, sizeof(CosTable)},
        {PDFEditWriteTableName, sizeof(PDFEditWriteTable)},
        {PDFEditReadTableName, sizeof(PDFEditReadTable)},
        {PagePDEContentTableName, sizeof(PagePDEContentTable)},
        {PDMetadataTableName, sizeof(PDMetadataTable)},
        {PDSysFontTableName, sizeof(PDSysFontTable)},
    };
    // The tables hold nothing but operations: one wrapper per pointer.
    for (const auto& t : tables)
        EXPECT_EQ(viewerpdf::LoggedOperationCount(t.name) * sizeof(void (*)()), t.size)
            << t.name << ": an operation is missing from the call log";
    EXPECT_EQ(viewerpdf::LoggedOperationCount("Core"), 0u);
}

TEST(PdfCallLog, CallsAreLoggedInOrderOnlyWhileALoggerIsSet)
{
    const ASExtraTable& extra = Offered<ASExtraTable>(ASExtraTableName);
    // Not logged: no logger yet.
    ASText quiet = extra.TextFromUtf8("quiet");
    extra.TextDestroy(quiet);

    viewerpdf::SetPdfCallLogger(&Record);
    ASText text = extra.TextFromUtf8("Sheet");
    // Results and arguments pass through unchanged.
    EXPECT_EQ(extra.TextLength(text), 5);
    extra.TextDestroy(text);
    viewerpdf::SetPdfCallLogger(nullptr);
    ASText after = extra.TextFromUtf8("after");
    extra.TextDestroy(after);

    std::lock_guard<std::mutex> lock(seenMutex);
    EXPECT_EQ(seen, (std::vector<std::string>{"ASExtra.TextFromUtf8", "ASExtra.TextLength", "ASExtra.TextDestroy"}));
}

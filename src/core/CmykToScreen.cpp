/*
 * Turns CMYK inks into opaque sRGB screen colours through an lcms2 transform, or through a
 * polynomial while no transform exists. A cached lookup takes g_cacheLock, searches the bucket of
 * its hash and on a miss runs the uncached conversion, which takes g_cmsLock and builds the
 * transform if that was not tried yet. Functions ending in Locked expect the caller to hold
 * g_cmsLock, because the mutex is not recursive. Freeing the transform resets the attempt but not
 * the cache, so colours converted earlier keep their values even when another profile is loaded
 * afterwards.
 */
#include "CmykToScreen.h"

#include "Barva.h"
#include "ProgramPath.h"
#include "ThreadName.h"

#include <lcms2.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

const wxChar* const CmykProfileFileName = wxS("ISOcoated_v2_300_bas.icc");

namespace {

// lcms handles are plain void pointers; a deleter type for each kind keeps a profile from being
// assigned to a transform holder and released by the wrong call.
struct CmsProfileDeleter
{
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using CmsProfile = std::unique_ptr<void, CmsProfileDeleter>;

struct CmsTransformDeleter
{
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using CmsTransform = std::unique_ptr<void, CmsTransformDeleter>;

// Lock order: the black-colour lock of Barva, then g_cacheLock, then
// g_cmsLock. The cache lock is held across a conversion so that each ink
// combination is converted only once.
std::mutex g_cmsLock;
// True once a build was tried, even a failed one, so that a missing profile is not looked for on
// disk again at each conversion.
bool g_initialised = false;
CmsProfile g_cmykProfile;
CmsProfile g_srgbProfile;
CmsTransform g_transform;
wxString g_profileFolder;
// Kept apart from the string so that a folder set to empty counts as set: no profile is read then,
// and the polynomial is used.
bool g_profileFolderSet = false;

struct CacheEntry
{
    CmykValues key;
    unsigned char rgb[3];
};

std::mutex g_cacheLock;
// Buckets by CmykCacheHash; within a bucket keys match by tolerance. The
// screen colours are kept as bytes: wxColour objects must not be shared
// between threads.
std::unordered_map<uint32_t, std::vector<CacheEntry>> g_cache(100);
// Entries over all buckets, guarded by g_cacheLock; g_cache.size() would count only the distinct
// hashes.
std::size_t g_cacheSize = 0;

// The inks a conversion works with. A component that is not a number (a
// damaged stream) counts as no ink, so that it converts to something defined
// and takes one cache entry, not one per conversion.
CmykValues EffectiveInk(const Barva& colour)
{
    CmykValues ink = colour.GetCMYK();
    for (double* part : {&ink.c, &ink.m, &ink.y, &ink.k})
    {
        if (std::isnan(*part))
            *part = 0.0;
    }
    return ink;
}

bool SameKey(const CmykValues& a, const CmykValues& b)
{
    return std::fabs(a.c - b.c) < Barva::Tolerance && std::fabs(a.m - b.m) < Barva::Tolerance &&
           std::fabs(a.y - b.y) < Barva::Tolerance && std::fabs(a.k - b.k) < Barva::Tolerance;
}

uint32_t HashByte(double value)
{
    // The clamp keeps the product within int, as casting a double beyond that range is undefined.
    // It lets NaN through, which is why EffectiveInk replaces NaN first. The cast truncates, so
    // 0.5 gives 127; the mask wraps values above 1, so 1.01 gives 257 and then 1.
    const double scaled = std::clamp(value * 255.0, -1.0e9, 1.0e9);
    return static_cast<uint32_t>(static_cast<int>(scaled)) & 0xFFu;
}

wxString ProfileFolderLocked()
{
    if (g_profileFolderSet)
        return g_profileFolder;
    // The program folder is known only once the application object exists.
    if (wxAppConsole::GetInstance() == nullptr)
        return wxString();
    return GetProgramFolder() + wxS("icc");
}

// Reads the whole profile; an empty result means there is none to use.
std::vector<unsigned char> ReadProfileLocked()
{
    std::vector<unsigned char> data;
    const wxString folder = ProfileFolderLocked();
    if (folder.empty())
        return data;
    const wxFileName path(folder, CmykProfileFileName);
    if (!path.FileExists())
        return data;
    wxFFile file;
    if (!file.Open(path.GetFullPath(), wxS("rb")))
        return data;
    const wxFileOffset length = file.Length();
    // Also catches the negative length that wxFFile reports on failure.
    if (length <= 0)
        return data;
    data.resize(static_cast<std::size_t>(length));
    // A short read drops everything, so lcms is not given a truncated profile.
    if (file.Read(data.data(), data.size()) != data.size())
        data.clear();
    return data;
}

// The single-precision polynomial for when no profile is available; its
// coefficients fit the same press condition roughly.
wxColour PolynomialColour(const CmykValues& ink)
{
    // Turns ink into its complement: no ink gives 255, full ink 0. With no ink at all the red sum
    // is about 255.2 and is cut to 255; full black makes kp 0 and with it all three channels.
    const float cp = (1.0f - static_cast<float>(ink.c)) * 255.0f;
    const float mp = (1.0f - static_cast<float>(ink.m)) * 255.0f;
    const float yp = (1.0f - static_cast<float>(ink.y)) * 255.0f;
    const float kp = (1.0f - static_cast<float>(ink.k)) * 255.0f;

    const float red = (80.0f + 0.5882f * cp - 0.3529f * mp - 0.1373f * yp + 0.00185f * cp * mp +
                       0.00046f * yp * cp) *
                      kp / 255.0f;
    const float green = (66.0f - 0.1961f * cp + 0.2745f * mp - 0.0627f * yp +
                         0.00215f * cp * mp + 0.00008f * yp * cp + 0.00062f * yp * mp) *
                        kp / 255.0f;
    const float blue = (86.0f - 0.3255f * cp - 0.1569f * mp + 0.1647f * yp +
                        0.00046f * cp * mp + 0.00123f * yp * cp + 0.00215f * yp * mp) *
                       kp / 255.0f;

    auto channel = [](float value) {
        // Bounded before the cast because a float outside the range of int has no defined
        // conversion; the second clamp then brings the integer into a byte.
        const float bounded = std::clamp(value, -1.0e6f, 1.0e6f);
        return static_cast<unsigned char>(std::clamp(static_cast<int>(bounded), 0, 255));
    };
    return wxColour(channel(red), channel(green), channel(blue), 255);
}

void InitLocked()
{
    if (g_initialised)
        return;
    g_initialised = true;

    const std::vector<unsigned char> data = ReadProfileLocked();
    // lcms copies a memory block opened for reading, so the buffer may end with this function
    // while the profile stays open.
    if (!data.empty())
        g_cmykProfile.reset(
            cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size())));
    g_srgbProfile.reset(cmsCreate_sRGBProfile());
    // Creation also returns null when the profile's colour space is not CMYK, and the polynomial
    // then stays in use.
    if (g_cmykProfile && g_srgbProfile)
        g_transform.reset(cmsCreateTransform(g_cmykProfile.get(), TYPE_CMYK_DBL,
                                             g_srgbProfile.get(), TYPE_RGB_8,
                                             INTENT_PERCEPTUAL, 0));
}

} // namespace

void SetCmykProfileFolder(const wxString& folder)
{
    std::lock_guard<std::mutex> guard(g_cmsLock);
    g_profileFolder = folder;
    g_profileFolderSet = true;
}

wxString GetCmykProfileFolder()
{
    std::lock_guard<std::mutex> guard(g_cmsLock);
    return ProfileFolderLocked();
}

void InitCmykTransform()
{
    std::lock_guard<std::mutex> guard(g_cmsLock);
    InitLocked();
}

CmykTransformWarmUp::CmykTransformWarmUp()
    : worker(
          []
          {
              NameThisThread("vlx-colour");
              InitCmykTransform();
          })
{
}

CmykTransformWarmUp::~CmykTransformWarmUp()
{
    // Destroying a std::thread that is still joinable terminates the process, so this join is
    // required.
    worker.join();
}

void FreeCmykTransform()
{
    std::lock_guard<std::mutex> guard(g_cmsLock);
    g_transform.reset();
    g_cmykProfile.reset();
    g_srgbProfile.reset();
    g_initialised = false;
}

bool IsCmykTransformReady()
{
    std::lock_guard<std::mutex> guard(g_cmsLock);
    return g_transform != nullptr;
}

float BlackDarkeningFactor(float c, float m, float y, float k)
{
    if (k <= 0.7f)
        return 1.0f;
    const float top = std::max({c, m, y});
    const float d = k - top;
    if (d <= 0.0f)
        return 1.0f;
    // The lead of black over the strongest other ink, as a share of black; k is above 0.7 here, so
    // the division cannot meet zero. For k 0.85 and c 0.425, r is 0.5, t is 0.5 and the factor is
    // 0.925.
    const float r = std::clamp(d / k, 0.0f, 1.0f);
    const float t = (k - 0.7f) / 0.3f;
    return 1.0f - t * r * 0.3f;
}

uint32_t CmykCacheHash(double c, double m, double y, double k)
{
    // For example, c 0.5 and k 1 without other inks give 0x7F0000FF.
    return (HashByte(c) << 24) | (HashByte(m) << 16) | (HashByte(y) << 8) | HashByte(k);
}

wxColour ConvertCmykToScreen(const Barva& colour)
{
    const CmykValues ink = EffectiveInk(colour);
    {
        // Held through cmsDoTransform so that FreeCmykTransform cannot delete the transform while
        // it is in use. The polynomial uses no shared state and runs after the lock is released.
        std::lock_guard<std::mutex> guard(g_cmsLock);
        InitLocked();
        if (g_transform)
        {
            // lcms takes floating-point CMYK as ink percentages from 0 to 100, so the fractions
            // are scaled.
            const double in[4] = {ink.c * 100.0, ink.m * 100.0, ink.y * 100.0, ink.k * 100.0};
            unsigned char out[3] = {0, 0, 0};
            cmsDoTransform(g_transform.get(), in, out, 1);
            const float f = BlackDarkeningFactor(static_cast<float>(ink.c), static_cast<float>(ink.m),
                                                 static_cast<float>(ink.y), static_cast<float>(ink.k));
            auto darken = [f](unsigned char byte) {
                return static_cast<unsigned char>(static_cast<float>(byte) * f);
            };
            return wxColour(darken(out[0]), darken(out[1]), darken(out[2]), 255);
        }
    }
    return PolynomialColour(ink);
}

wxColour GetColourFromCmsCache(const Barva& colour)
{
    const CmykValues key = EffectiveInk(colour);
    const uint32_t hash = CmykCacheHash(key.c, key.m, key.y, key.k);

    std::lock_guard<std::mutex> guard(g_cacheLock);
    std::vector<CacheEntry>& bucket = g_cache[hash];
    for (const CacheEntry& entry : bucket)
    {
        if (SameKey(entry.key, key))
            return wxColour(entry.rgb[0], entry.rgb[1], entry.rgb[2], 255);
    }
    const wxColour converted = ConvertCmykToScreen(colour);
    bucket.push_back({key, {converted.Red(), converted.Green(), converted.Blue()}});
    ++g_cacheSize;
    return converted;
}

std::size_t CmykCacheSize()
{
    std::lock_guard<std::mutex> guard(g_cacheLock);
    return g_cacheSize;
}

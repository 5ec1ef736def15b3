#pragma once

// Records the criticals GLib and GTK log, from any thread, while an instance
// lives: GTK reports a widget given less room than it can draw in, or a
// call it refuses, only as a logged critical and then carries on, so a test
// that does not look for them never sees such a fault. Every message is
// still written out as GLib's default writer writes it.
//
// GLib takes one log writer per process; the first instance installs it
// and it stays, recording only while an instance is alive.

#include <glib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class GtkCriticals
{
public:
    GtkCriticals()
    {
        {
            std::lock_guard<std::mutex> guard(Lock());
            Records().clear();
        }
        static std::once_flag installed;
        std::call_once(installed, [] { g_log_set_writer_func(&Write, nullptr, nullptr); });
        Recording().store(true);
    }
    ~GtkCriticals() { Recording().store(false); }
    GtkCriticals(const GtkCriticals&) = delete;
    GtkCriticals& operator=(const GtkCriticals&) = delete;

    // "DOMAIN: message" of each critical logged so far.
    static std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Records();
    }

private:
    static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
    {
        if ((level & G_LOG_LEVEL_CRITICAL) != 0 && Recording().load())
        {
            std::string domain;
            std::string message;
            for (gsize i = 0; i < count; ++i)
            {
                const std::string key = fields[i].key;
                if (fields[i].length != -1 || !fields[i].value)
                    continue;
                if (key == "GLIB_DOMAIN")
                    domain = static_cast<const char*>(fields[i].value);
                else if (key == "MESSAGE")
                    message = static_cast<const char*>(fields[i].value);
            }
            std::lock_guard<std::mutex> guard(Lock());
            Records().push_back(domain + ": " + message);
        }
        return g_log_writer_default(level, fields, count, data);
    }
    static std::atomic<bool>& Recording()
    {
        static std::atomic<bool> recording{false};
        return recording;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Records()
    {
        static std::vector<std::string> records;
        return records;
    }
};

/*
 * Cuts the name to 15 bytes, since Linux refuses longer ones outright.
 */
#include "ThreadName.h"

#include <pthread.h>

#include <cstring>

void NameThisThread(const char* name)
{
    char kept[16] = {};
    std::strncpy(kept, name, sizeof kept - 1);
    (void)pthread_setname_np(pthread_self(), kept);
}

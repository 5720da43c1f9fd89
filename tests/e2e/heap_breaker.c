/* A preload that breaks the heap on the Nth allocation (KX_BREAK_AT=N)
 * counted from the signal SIGUSR1 (so that a test can choose the moment), the
 * way a stray write past a block does: it overwrites the size of the free
 * space after a block of its own, then asks for more, and the C library's
 * allocator aborts, its lock held, on the size it now cannot believe. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

static atomic_long g_calls;
static atomic_int g_armed;

static void arm(int signal_number) {
  (void)signal_number;
  g_armed = 1;
}

__attribute__((constructor)) static void install(void) { signal(SIGUSR1, arm); }

void* malloc(size_t size) {
  static void* (*real)(size_t);
  if (!real) real = (void* (*)(size_t))dlsym(RTLD_NEXT, "malloc");
  static long break_at = -1;
  if (break_at < 0) {
    const char* at = getenv("KX_BREAK_AT");
    break_at = at ? atol(at) : 0;
  }
  if (break_at > 0 && g_armed && atomic_fetch_add(&g_calls, 1) + 1 == break_at) {
    /* Large enough to come from the free space at the heap's end, not from
     * a cache of small blocks. */
    char* block = real(4000);
    size_t* next_size = (size_t*)(block + malloc_usable_size(block));
    *next_size = (size_t)-16;
    return real(8000);
  }
  return real(size);
}

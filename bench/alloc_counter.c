// LD_PRELOAD helper: counts malloc/calloc/realloc calls and prints the count when
// the process leaves (the engine leaves through _Exit, so that is hooked too).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

static unsigned long long allocations = 0;

void* malloc(size_t size) {
  static void* (*real)(size_t) = NULL;
  if (!real) real = (void* (*)(size_t))dlsym(RTLD_NEXT, "malloc");
  allocations++;
  return real(size);
}

void* realloc(void* p, size_t size) {
  static void* (*real)(void*, size_t) = NULL;
  if (!real) real = (void* (*)(void*, size_t))dlsym(RTLD_NEXT, "realloc");
  allocations++;
  return real(p, size);
}

void _Exit(int status) {
  fprintf(stderr, "allocations %llu\n", allocations);
  syscall(SYS_exit_group, status);
  for (;;) {}
}

/* The floor of extracting many small files: creates the files of a listing (lines "SIZE PATH",
 * as find -printf '%s %P\n' writes them) below a folder, with THREADS threads, each file opened
 * new, written from one buffer and closed, and nothing else: no pack to read, no log, no checks.
 * The folders are made first, on one thread.
 *
 * usage: create_files LISTING FOLDER [THREADS] */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct file {
  long size;
  char* path;
};

static struct file* files;
static long count;
static int threads = 2;
static char buffer[1 << 20];

static void fail(const char* what, const char* path) {
  fprintf(stderr, "create_files: %s %s: %s\n", what, path, strerror(errno));
  exit(1);
}

static void make_parents(char* path) {
  for (char* slash = strchr(path + 1, '/'); slash; slash = strchr(slash + 1, '/')) {
    *slash = 0;
    if (mkdir(path, 0777) != 0 && errno != EEXIST) fail("mkdir", path);
    *slash = '/';
  }
}

static void* create_share(void* arg) {
  long first = (long)arg;
  for (long i = first; i < count; i += threads) {
    int fd = open(files[i].path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) fail("open", files[i].path);
    for (long left = files[i].size; left > 0;) {
      ssize_t part = left < (long)sizeof buffer ? left : (long)sizeof buffer;
      ssize_t wrote = write(fd, buffer, part);
      if (wrote <= 0) fail("write", files[i].path);
      left -= wrote;
    }
    if (close(fd) != 0) fail("close", files[i].path);
  }
  return NULL;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: create_files LISTING FOLDER [THREADS]\n");
    return 2;
  }
  if (argc > 3) threads = atoi(argv[3]);
  if (threads < 1 || threads > 64) threads = 2;
  FILE* listing = fopen(argv[1], "r");
  if (!listing) fail("open", argv[1]);
  long capacity = 1024;
  files = malloc(capacity * sizeof *files);
  char* line = NULL;
  size_t line_size = 0;
  ssize_t length;
  while ((length = getline(&line, &line_size, listing)) > 0) {
    if (line[length - 1] == '\n') line[length - 1] = 0;
    char* space = strchr(line, ' ');
    if (!space) continue;
    if (count == capacity) files = realloc(files, (capacity *= 2) * sizeof *files);
    files[count].size = atol(line);
    if (asprintf(&files[count].path, "%s/%s", argv[2], space + 1) < 0) fail("asprintf", argv[1]);
    ++count;
  }
  fclose(listing);
  memset(buffer, 'x', sizeof buffer);
  // Each folder once: the files of a folder follow each other in the listing.
  const char* last = "";
  size_t last_length = 0;
  for (long i = 0; i < count; ++i) {
    const char* slash = strrchr(files[i].path, '/');
    size_t length = (size_t)(slash - files[i].path);
    if (length == last_length && memcmp(last, files[i].path, length) == 0) continue;
    make_parents(files[i].path);
    last = files[i].path;
    last_length = length;
  }
  pthread_t ids[64];
  for (long t = 0; t < threads; ++t) pthread_create(&ids[t], NULL, create_share, (void*)t);
  for (long t = 0; t < threads; ++t) pthread_join(ids[t], NULL);
  return 0;
}

// The floor of an extract on this machine: only the calls no extract can do
// without, on as many threads as ours takes. Plain: create each file, copy its
// bytes in the kernel, close it. Durable: each file unnamed, its write-out
// started at once, until one flush of the file system for a batch of them;
// then named in list order while the next batch is written, and the folder
// flushed once.
//
// usage: bench_extract_floor plain|durable LIST COMBINED DIR
// LIST is what `korvanel-cli list COMBINED` prints: a line for the file, then
// one an entry, "number<TAB>size<TAB>position counted from 1<TAB>name".
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct Entry {
    long long size;
    long long position;
    char* name;
    int fd;
};

static struct Entry* entries;
static size_t entryCount;
static int combined;
static int folder;
static int durable;
static atomic_size_t next;
// Durable, the files of a batch stay open until its flush: as many as ours
// holds within the usual limit of 1,024 open files.
static const size_t BatchEntries = 512;

static void Fail(const char* what, const char* name) {
    perror(what);
    fprintf(stderr, "bench_extract_floor: %s\n", name);
    exit(1);
}

static void ReadList(const char* path) {
    FILE* list = fopen(path, "r");
    if (!list) Fail("open the list", path);
    char line[4096];
    size_t held = 0;
    if (!fgets(line, sizeof line, list)) Fail("read the list", path);
    while (fgets(line, sizeof line, list)) {
        if (entryCount == held) {
            held = held ? 2 * held : 1024;
            entries = realloc(entries, held * sizeof *entries);
            if (!entries) Fail("grow the list", path);
        }
        struct Entry* entry = &entries[entryCount++];
        int nameAt = 0;
        if (sscanf(line, "%*d\t%lld\t%lld\t%n", &entry->size, &entry->position, &nameAt) != 2) {
            Fail("parse the list", line);
        }
        line[strcspn(line, "\n")] = '\0';
        entry->name = strdup(line + nameAt);
    }
    fclose(list);
}

static void Copy(struct Entry* entry) {
    entry->fd = durable ? openat(folder, ".", O_TMPFILE | O_WRONLY, 0644)
                        : openat(folder, entry->name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (entry->fd < 0) Fail("create", entry->name);
    loff_t from = entry->position - 1;
    loff_t left = entry->size;
    // A small entry in one read and one write, as ours; a large one in the kernel.
    char buffer[1 << 16];
    if (left <= (loff_t)sizeof buffer) {
        if (pread(combined, buffer, left, from) != left || write(entry->fd, buffer, left) != left) {
            Fail("copy", entry->name);
        }
        left = 0;
    }
    while (left > 0) {
        const ssize_t copied = copy_file_range(combined, &from, entry->fd, NULL, left, 0);
        if (copied <= 0) Fail("copy", entry->name);
        left -= copied;
    }
    // Without it the batch's flush would find every byte still to write.
    if (durable) sync_file_range(entry->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (!durable && close(entry->fd) != 0) Fail("close", entry->name);
}

// As ours: up to four for small entries, eight for those of a mebibyte on
// average, never more than the CPUs nor the entries.
static int Threads(void) {
    long long bytes = 0;
    for (size_t i = 0; i < entryCount; ++i) bytes += entries[i].size;
    long wanted = entryCount && bytes / (long long)entryCount >= (1 << 20) ? 8 : 4;
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    if (cpus > 0 && cpus < wanted) wanted = cpus;
    if ((long)entryCount < wanted) wanted = (long)entryCount;
    return wanted < 1 ? 1 : (int)wanted;
}

// The entries the threads are copying: up to end.
static size_t end;
static pthread_t workers[8];
static int threads;

static void* Work(void* unused) {
    (void)unused;
    for (size_t i; (i = atomic_fetch_add(&next, 1)) < end;) Copy(&entries[i]);
    return NULL;
}

static void StartCopies(size_t first, size_t last) {
    atomic_store(&next, first);
    end = last;
    for (int i = 0; i < threads; ++i) pthread_create(&workers[i], NULL, Work, NULL);
}

static void WaitForCopies(void) {
    for (int i = 0; i < threads; ++i) pthread_join(workers[i], NULL);
}

static size_t BatchEnd(size_t first) {
    return entryCount - first > BatchEntries ? first + BatchEntries : entryCount;
}

static void Name(size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) {
        // Without the capability AT_EMPTY_PATH needs, through /proc, as ours does.
        char path[64];
        snprintf(path, sizeof path, "/proc/self/fd/%d", entries[i].fd);
        if (linkat(entries[i].fd, "", folder, entries[i].name, AT_EMPTY_PATH) != 0 &&
            linkat(AT_FDCWD, path, folder, entries[i].name, AT_SYMLINK_FOLLOW) != 0) {
            Fail("name", entries[i].name);
        }
        close(entries[i].fd);
    }
}

// Each batch flushed, then named while the next is written, as ours does.
static void CopyFlushAndName(void) {
    size_t first = 0;
    size_t last = BatchEnd(0);
    StartCopies(first, last);
    WaitForCopies();
    while (first < entryCount) {
        if (syncfs(folder) != 0) Fail("flush the file system", "");
        const size_t following = BatchEnd(last);
        const int more = last < entryCount;
        if (more) StartCopies(last, following);
        Name(first, last);
        if (more) WaitForCopies();
        first = last;
        last = following;
    }
    if (fsync(folder) != 0) Fail("flush the folder", "");
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: bench_extract_floor plain|durable LIST COMBINED DIR\n");
        return 2;
    }
    durable = strcmp(argv[1], "durable") == 0;
    ReadList(argv[2]);
    combined = open(argv[3], O_RDONLY);
    if (combined < 0) Fail("open", argv[3]);
    folder = open(argv[4], O_RDONLY | O_DIRECTORY);
    if (folder < 0) Fail("open", argv[4]);
    threads = Threads();
    if (durable) {
        CopyFlushAndName();
    } else {
        StartCopies(0, entryCount);
        WaitForCopies();
    }
    return 0;
}

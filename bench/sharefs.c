/*
 * sharefs: a counting passthrough file system, the office share as the
 * program meets it: every request the kernel sends reaches this server
 * (no entry, attribute or negative caching, no page cache), each waits a
 * fixed delay as a round trip to a file server would, and each is counted
 * by kind (and, with --paths, by kind and path).
 *
 *   sharefs --source=DIR [--delay-us=500] [--dump=FILE] [--paths] MOUNTPOINT [-f] [-o ...]
 *
 * SIGUSR1 writes the counts so far to FILE (written beside it and renamed
 * into place, so a reader that waits for FILE sees it whole) and sets them
 * to zero; the unmount writes them once more (to stderr without --dump).
 *
 * Written against the low-level API so that lookups are seen as the
 * requests they are. POSIX locks reach the server: each lock owner the
 * kernel names gets its own descriptor of the backing file and takes
 * open-file-description locks on it, so two processes on the mount (or
 * two owners) contend as they would on a server, and one owner's locks
 * merge and split as POSIX locks do. flock() is left to the kernel.
 *
 * Build: gcc -O2 -Wall -o sharefs sharefs.c $(pkg-config fuse3 --cflags --libs) -lpthread
 */
#define FUSE_USE_VERSION 34
#define _GNU_SOURCE

#include <fuse_lowlevel.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

/* Serves a backing directory through the FUSE low-level API, one handler per kernel request. A
   handler starts with request(), which counts and delays it, then turns the inode number into a
   node and acts on the node's descriptor or on the handle kept in fi->fh. make_entry() adds a
   reference to a node for each entry it fills and forget_one() takes references back, so the two
   set a node's lifetime. table_lock guards the node list and the lock-owner list; count_lock
   guards the counters, which dump_counts() prints and clears. main() must block SIGUSR1 and link
   the root before requests arrive. */
enum kind {
    K_LOOKUP, K_FORGET, K_GETATTR, K_SETATTR, K_READLINK, K_MKNOD, K_MKDIR, K_UNLINK, K_RMDIR, K_SYMLINK,
    K_RENAME, K_LINK, K_OPEN, K_READ, K_WRITE, K_FLUSH, K_RELEASE, K_FSYNC, K_OPENDIR, K_READDIR,
    K_RELEASEDIR, K_FSYNCDIR, K_STATFS, K_ACCESS, K_CREATE, K_GETLK, K_SETLK, K_FALLOCATE, K_LSEEK,
    K_COUNT
};

/* Indexed by enum kind, so the order here must match the enum's; a kind added in one place alone
   would shift or lose the printed names. */
static const char *const kind_names[K_COUNT] = {
    "LOOKUP", "FORGET", "GETATTR", "SETATTR", "READLINK", "MKNOD", "MKDIR", "UNLINK", "RMDIR", "SYMLINK",
    "RENAME", "LINK", "OPEN", "READ", "WRITE", "FLUSH", "RELEASE", "FSYNC", "OPENDIR", "READDIR",
    "RELEASEDIR", "FSYNCDIR", "STATFS", "ACCESS", "CREATE", "GETLK", "SETLK", "FALLOCATE", "LSEEK",
};

struct options {
    const char *source;
    const char *dump;
    unsigned delay_us;
    int paths;
};

static struct options opt = {NULL, NULL, 500, 0};

/* One node per backing inode the kernel knows, found by device and inode. */
struct node {
    /* Links of a circular list whose head is root, so adding and removing a node needs no test for
       an empty list or its ends. */
    struct node *next, *prev;
    /* Kept open as long as the node exists. This holds the backing inode in being even after its
       name is removed, so its number cannot be reused while the node is matched by it. */
    int fd; /* O_PATH */
    dev_t dev;
    ino_t ino;
    /* References the kernel holds: one for each entry filled by make_entry, given back in bulk by
       a FORGET. */
    uint64_t nlookup;
    char *path; /* last path it was looked up by, for the counts by path */
};

/* One descriptor per (node, lock owner): the owner's POSIX locks. */
struct owner_fd {
    struct owner_fd *next;
    struct node *node;
    uint64_t owner;
    int fd;
};

static struct node root;
static struct owner_fd *owners;
static pthread_mutex_t table_lock = PTHREAD_MUTEX_INITIALIZER;

/* Counts by kind, and by kind and path in a small open hash. */
static unsigned long long counts[K_COUNT];
/* A slot is empty when key is NULL. The table owns the key strings. */
struct path_count {
    char *key;
    unsigned long long n;
};
static struct path_count *by_path;
/* The capacity is 0 or a power of two, as the masks with cap - 1 require. */
static size_t by_path_cap, by_path_used;
static pthread_mutex_t count_lock = PTHREAD_MUTEX_INITIALIZER;

static size_t hash(const char *s)
{
    size_t h = 1469598103934665603ull;
    for (; *s; ++s)
        h = (h ^ (unsigned char)*s) * 1099511628211ull;
    return h;
}

/* Adds one to the key's count, making its slot at first sight. The caller must hold count_lock, as
   the table may be moved here. */
static void count_path(const char *key)
{
    /* Growing at half full keeps empty slots in the table, and the probe loops rely on one to
       stop. With 1024 slots, the call that finds 512 used doubles them to 2048 first. */
    if (by_path_used * 2 >= by_path_cap) {
        size_t cap = by_path_cap ? by_path_cap * 2 : 1024;
        struct path_count *t = calloc(cap, sizeof *t);
        /* Without memory this request goes missing from the counts by path; the old table stays as
           it was and the count by kind has been made already. */
        if (!t)
            return;
        for (size_t i = 0; i < by_path_cap; ++i)
            if (by_path[i].key) {
                size_t j = hash(by_path[i].key) & (cap - 1);
                while (t[j].key)
                    j = (j + 1) & (cap - 1);
                /* The slot is copied with its key pointer, so the string changes tables and only
                   the old array is freed. */
                t[j] = by_path[i];
            }
        free(by_path);
        by_path = t;
        by_path_cap = cap;
    }
    size_t j = hash(key) & (by_path_cap - 1);
    while (by_path[j].key && strcmp(by_path[j].key, key) != 0)
        j = (j + 1) & (by_path_cap - 1);
    /* An empty slot ends the probe: the key is new. The slot counts as used only once its copy
       exists, so a failed strdup leaves it empty. */
    if (!by_path[j].key) {
        by_path[j].key = strdup(key);
        if (!by_path[j].key)
            return;
        ++by_path_used;
    }
    ++by_path[j].n;
}

/* Counts the request and waits the share's delay (a FORGET has no reply and
 * so no round trip: counted, not delayed). */
static void request(enum kind k, const char *path, const char *name)
{
    pthread_mutex_lock(&count_lock);
    ++counts[k];
    if (opt.paths) {
        char key[PATH_MAX + 64];
        const char *dir = path ? path : "?";
        /* Avoids a doubled slash for names in the root: a lookup of a in / gives the key LOOKUP
           /a, while a GETATTR of the root itself, having no name, stays GETATTR /. */
        if (name && strcmp(dir, "/") == 0)
            dir = "";
        snprintf(key, sizeof key, "%s %s%s%s", kind_names[k], dir, name ? "/" : "", name ? name : "");
        count_path(key);
    }
    pthread_mutex_unlock(&count_lock);
    /* The wait comes after the lock is released, so requests on several workers wait side by side
       and not one after another. */
    if (k != K_FORGET && opt.delay_us) {
        /* Splits microseconds into seconds and nanoseconds: 500 gives 0 s and 500000 ns, 1500000
           gives 1 s and 500000000 ns. An interrupted nanosleep stores what is left in ts, so the
           loop resumes the wait and does not restart it. */
        struct timespec ts = {opt.delay_us / 1000000, (long)(opt.delay_us % 1000000) * 1000};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
}

/* Orders by count, highest first, and equal counts by key, so that the same counts print in the
   same order. The counts are compared, not subtracted, as their difference may not fit the int
   result. */
static int by_count_desc(const void *a, const void *b)
{
    const struct path_count *x = a, *y = b;
    if (x->n != y->n)
        return x->n < y->n ? 1 : -1;
    return strcmp(x->key, y->key);
}

/* Writes the counts and sets them to zero. */
static void dump_counts(void)
{
    char tmp[PATH_MAX];
    FILE *out = stderr;
    if (opt.dump) {
        snprintf(tmp, sizeof tmp, "%s.part", opt.dump);
        /* A failed open returns before anything is cleared, so the counts carry over to the next
           dump. */
        out = fopen(tmp, "w");
        if (!out)
            return;
    }
    /* Held from the first sum to the last reset, so a request is counted either in this dump or in
       the next, not lost between them. */
    pthread_mutex_lock(&count_lock);
    unsigned long long total = 0, round_trips = 0;
    for (int k = 0; k < K_COUNT; ++k) {
        /* Forgets enter the total but not the round trips: 3 lookups and 2 forgets print TOTAL 5
           and ROUNDTRIPS 3. */
        total += counts[k];
        if (k != K_FORGET)
            round_trips += counts[k];
        if (counts[k])
            fprintf(out, "%s %llu\n", kind_names[k], counts[k]);
    }
    fprintf(out, "TOTAL %llu\nROUNDTRIPS %llu\n", total, round_trips);
    if (opt.paths && by_path_used) {
        /* The list borrows the table's key strings, so it must be printed before they are freed
           below. If it cannot be allocated, the PATH lines are left out and the rest is written. */
        struct path_count *list = malloc(by_path_used * sizeof *list);
        size_t n = 0;
        for (size_t i = 0; list && i < by_path_cap; ++i)
            if (by_path[i].key)
                list[n++] = by_path[i];
        if (list) {
            qsort(list, n, sizeof *list, by_count_desc);
            for (size_t i = 0; i < n; ++i)
                fprintf(out, "PATH %llu %s\n", list[i].n, list[i].key);
        }
        free(list);
    }
    memset(counts, 0, sizeof counts);
    for (size_t i = 0; i < by_path_cap; ++i)
        free(by_path[i].key);
    free(by_path);
    by_path = NULL;
    /* With the capacity back at 0, the next count_path allocates a new table. */
    by_path_cap = by_path_used = 0;
    pthread_mutex_unlock(&count_lock);
    if (opt.dump) {
        /* Closing first flushes the text into the temporary file, so the rename publishes finished
           content. */
        fclose(out);
        rename(tmp, opt.dump);
    } else {
        fflush(out);
    }
}

/* Waits for the signal synchronously, which needs SIGUSR1 blocked in the process's threads.
   Signals that arrive while one is already pending merge into one dump. */
static void *signal_thread(void *arg)
{
    sigset_t *set = arg;
    for (;;) {
        int sig = 0;
        if (sigwait(set, &sig) == 0 && sig == SIGUSR1)
            dump_counts();
    }
    return NULL;
}

/* An inode number given to the kernel is the node's address, except for the root, whose number the
   protocol fixes. It holds until forget_one frees the node. */
static struct node *node_of(fuse_ino_t ino)
{
    return ino == FUSE_ROOT_ID ? &root : (struct node *)(uintptr_t)ino;
}

static const char *path_of(fuse_ino_t ino)
{
    return node_of(ino)->path;
}

/* Names an open descriptor as a path, for calls that refuse an O_PATH descriptor. The link leads
   to the same inode whatever its present name; 64 bytes hold the prefix and any int. */
static void proc_path(char *buf, size_t size, int fd)
{
    snprintf(buf, size, "/proc/self/fd/%d", fd);
}

/* Seconds the kernel may keep an entry or attributes; zero makes it ask again at the next use. */
static double no_cache = 0.0;

static void reply_attr(fuse_req_t req, int fd)
{
    struct stat st;
    /* With an empty path the call describes the descriptor's own inode, so a symlink's node yields
       the link's attributes and not its target's. */
    if (fstatat(fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_attr(req, &st, no_cache);
}

/* Finds or makes the node of `name` in `parent` and fills `e`. */
static int make_entry(struct node *parent, const char *name, struct fuse_entry_param *e)
{
    /* Returns 0 or an errno value. On success the node has one more reference, which the kernel
       owes back through FORGET, so each filled entry should go out in a reply. */
    memset(e, 0, sizeof *e);
    e->attr_timeout = no_cache;
    e->entry_timeout = no_cache;
    /* O_PATH needs no read permission on the file itself, and O_NOFOLLOW gives a symlink a node of
       its own. */
    int fd = openat(parent->fd, name, O_PATH | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    if (fstatat(fd, "", &e->attr, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
        int err = errno;
        close(fd);
        return err;
    }
    /* Two more bytes, for the slash and the final zero: /a and b need 2 + 1 + 2 = 5 bytes for
       /a/b. Under the root one byte is left over. */
    size_t len = strlen(parent->path) + strlen(name) + 2;
    char *path = malloc(len);
    if (path)
        snprintf(path, len, "%s/%s", strcmp(parent->path, "/") == 0 ? "" : parent->path, name);
    /* Search and insertion share one hold of the lock, so two lookups of the same inode at once
       cannot make two nodes for it. */
    pthread_mutex_lock(&table_lock);
    struct node *n;
    for (n = root.next; n != &root; n = n->next)
        if (n->dev == e->attr.st_dev && n->ino == e->attr.st_ino)
            break;
    if (n != &root) {
        /* The known node keeps its first descriptor and the new one is surplus. Its path becomes
           the name just used, so a hard-linked file is counted under whichever name was looked up
           last. */
        close(fd);
        if (path) {
            free(n->path);
            n->path = path;
        }
    } else {
        n = calloc(1, sizeof *n);
        if (!n) {
            pthread_mutex_unlock(&table_lock);
            close(fd);
            free(path);
            return ENOMEM;
        }
        n->fd = fd;
        n->dev = e->attr.st_dev;
        n->ino = e->attr.st_ino;
        n->path = path ? path : strdup("?");
        n->next = &root;
        n->prev = root.prev;
        root.prev->next = n;
        root.prev = n;
    }
    ++n->nlookup;
    e->ino = (uintptr_t)n;
    pthread_mutex_unlock(&table_lock);
    return 0;
}

/* Drops references and frees the node when none remain: with 3 held, a forget of 2 leaves 1, and a
   further forget of 1 frees it. The root lives as long as the process and is skipped. */
static void forget_one(fuse_ino_t ino, uint64_t nlookup)
{
    struct node *n = node_of(ino);
    if (n == &root)
        return;
    pthread_mutex_lock(&table_lock);
    if (n->nlookup <= nlookup) {
        n->prev->next = n->next;
        n->next->prev = n->prev;
        /* Owner records point at the node, so they must go before it does. Walking by the address
           of the link lets a record be cut out without tracking the one before; closing its
           descriptor also drops its locks. */
        for (struct owner_fd **o = &owners; *o;) {
            if ((*o)->node == n) {
                struct owner_fd *gone = *o;
                *o = gone->next;
                close(gone->fd);
                free(gone);
            } else {
                o = &(*o)->next;
            }
        }
        close(n->fd);
        free(n->path);
        free(n);
    } else {
        n->nlookup -= nlookup;
    }
    pthread_mutex_unlock(&table_lock);
}

static void sfs_init(void *userdata, struct fuse_conn_info *conn)
{
    (void)userdata;
    /* Every lookup and listing as its own requests, no cached writes. */
    conn->want &= ~(FUSE_CAP_READDIRPLUS | FUSE_CAP_READDIRPLUS_AUTO | FUSE_CAP_WRITEBACK_CACHE);
    /* Asked for only where the kernel offers it. Without it the kernel settles POSIX locks itself
       and the getlk and setlk handlers see none of them. */
    if (conn->capable & FUSE_CAP_POSIX_LOCKS)
        conn->want |= FUSE_CAP_POSIX_LOCKS;
}

static void sfs_lookup(fuse_req_t req, fuse_ino_t parent, const char *name)
{
    request(K_LOOKUP, path_of(parent), name);
    struct fuse_entry_param e;
    int err = make_entry(node_of(parent), name, &e);
    if (err)
        fuse_reply_err(req, err);
    else
        fuse_reply_entry(req, &e);
}

static void sfs_forget(fuse_req_t req, fuse_ino_t ino, uint64_t nlookup)
{
    request(K_FORGET, NULL, NULL);
    forget_one(ino, nlookup);
    fuse_reply_none(req);
}

static void sfs_forget_multi(fuse_req_t req, size_t count, struct fuse_forget_data *forgets)
{
    /* A batch is one message from the kernel, so it counts once however many inodes it names. */
    request(K_FORGET, NULL, NULL);
    for (size_t i = 0; i < count; ++i)
        forget_one(forgets[i].ino, forgets[i].nlookup);
    fuse_reply_none(req);
}

static void sfs_getattr(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    (void)fi;
    request(K_GETATTR, path_of(ino), NULL);
    reply_attr(req, node_of(ino)->fd);
}

/* Applies the requested changes in turn: mode, owner, size, times. The first failure skips the
   rest and its errno is replied; changes made before it stay. With an open handle the calls use
   its descriptor, else the /proc path. */
static void sfs_setattr(fuse_req_t req, fuse_ino_t ino, struct stat *attr, int valid, struct fuse_file_info *fi)
{
    request(K_SETATTR, path_of(ino), NULL);
    struct node *n = node_of(ino);
    char p[64];
    proc_path(p, sizeof p, n->fd);
    int rc = 0;
    if (valid & FUSE_SET_ATTR_MODE)
        rc = fi ? fchmod((int)fi->fh, attr->st_mode) : chmod(p, attr->st_mode);
    if (!rc && (valid & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID))) {
        /* An id of -1 tells chown to leave that id alone, so a change of group only does not touch
           the user. */
        uid_t u = (valid & FUSE_SET_ATTR_UID) ? attr->st_uid : (uid_t)-1;
        gid_t g = (valid & FUSE_SET_ATTR_GID) ? attr->st_gid : (gid_t)-1;
        rc = fchownat(n->fd, "", u, g, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
    }
    if (!rc && (valid & FUSE_SET_ATTR_SIZE))
        rc = fi ? ftruncate((int)fi->fh, attr->st_size) : truncate(p, attr->st_size);
    if (!rc && (valid & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
        /* Both times start as omitted, so a request for the modification time alone leaves the
           access time as it is. The NOW flags are tested first, as they override a time given in
           attr. */
        struct timespec tv[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
        if (valid & FUSE_SET_ATTR_ATIME_NOW)
            tv[0].tv_nsec = UTIME_NOW;
        else if (valid & FUSE_SET_ATTR_ATIME)
            tv[0] = attr->st_atim;
        if (valid & FUSE_SET_ATTR_MTIME_NOW)
            tv[1].tv_nsec = UTIME_NOW;
        else if (valid & FUSE_SET_ATTR_MTIME)
            tv[1] = attr->st_mtim;
        rc = fi ? futimens((int)fi->fh, tv) : utimensat(AT_FDCWD, p, tv, 0);
    }
    if (rc)
        fuse_reply_err(req, errno);
    else
        reply_attr(req, n->fd);
}

static void sfs_readlink(fuse_req_t req, fuse_ino_t ino)
{
    request(K_READLINK, path_of(ino), NULL);
    char buf[PATH_MAX + 1];
    /* The empty path reads the link the descriptor stands for. readlinkat writes no final zero,
       hence the byte held back for it. */
    ssize_t len = readlinkat(node_of(ino)->fd, "", buf, sizeof buf - 1);
    if (len < 0)
        fuse_reply_err(req, errno);
    else {
        buf[len] = 0;
        fuse_reply_readlink(req, buf);
    }
}

/* Ends the calls that make a name. rc is the result of the system call made in the caller's
   argument list, and errno must still be that call's on entry. On success the new name is looked
   up to fill the reply. */
static void reply_made(fuse_req_t req, fuse_ino_t parent, const char *name, int rc)
{
    struct fuse_entry_param e;
    if (rc != 0)
        fuse_reply_err(req, errno);
    else if ((rc = make_entry(node_of(parent), name, &e)) != 0)
        fuse_reply_err(req, rc);
    else
        fuse_reply_entry(req, &e);
}

static void sfs_mknod(fuse_req_t req, fuse_ino_t parent, const char *name, mode_t mode, dev_t rdev)
{
    request(K_MKNOD, path_of(parent), name);
    reply_made(req, parent, name, mknodat(node_of(parent)->fd, name, mode, rdev));
}

static void sfs_mkdir(fuse_req_t req, fuse_ino_t parent, const char *name, mode_t mode)
{
    request(K_MKDIR, path_of(parent), name);
    reply_made(req, parent, name, mkdirat(node_of(parent)->fd, name, mode));
}

static void sfs_symlink(fuse_req_t req, const char *link, fuse_ino_t parent, const char *name)
{
    request(K_SYMLINK, path_of(parent), name);
    reply_made(req, parent, name, symlinkat(link, node_of(parent)->fd, name));
}

static void sfs_link(fuse_req_t req, fuse_ino_t ino, fuse_ino_t parent, const char *name)
{
    request(K_LINK, path_of(parent), name);
    char p[64];
    proc_path(p, sizeof p, node_of(ino)->fd);
    /* AT_SYMLINK_FOLLOW steps through the /proc link to the inode; without it the call would try
       to link the /proc entry itself. make_entry then finds the existing node by its inode. */
    reply_made(req, parent, name, linkat(AT_FDCWD, p, node_of(parent)->fd, name, AT_SYMLINK_FOLLOW));
}

static void sfs_unlink(fuse_req_t req, fuse_ino_t parent, const char *name)
{
    request(K_UNLINK, path_of(parent), name);
    /* A reply of error 0 is how success without data is sent. The node outlives the name until the
       kernel forgets it. */
    fuse_reply_err(req, unlinkat(node_of(parent)->fd, name, 0) ? errno : 0);
}

static void sfs_rmdir(fuse_req_t req, fuse_ino_t parent, const char *name)
{
    request(K_RMDIR, path_of(parent), name);
    fuse_reply_err(req, unlinkat(node_of(parent)->fd, name, AT_REMOVEDIR) ? errno : 0);
}

static void sfs_rename(fuse_req_t req, fuse_ino_t parent, const char *name, fuse_ino_t newparent,
                       const char *newname, unsigned int flags)
{
    /* Counted under the old name. The moved node's stored path changes at its next lookup; its
       descriptor works under either name. */
    request(K_RENAME, path_of(parent), name);
    int rc = renameat2(node_of(parent)->fd, name, node_of(newparent)->fd, newname, flags);
    fuse_reply_err(req, rc ? errno : 0);
}

/* Turns the O_PATH descriptor into one that can read or write. O_NOFOLLOW must be cleared because
   the /proc path is itself a symlink, and the open would fail with ELOOP. */
static int reopen(struct node *n, int flags)
{
    char p[64];
    proc_path(p, sizeof p, n->fd);
    return open(p, flags & ~O_NOFOLLOW);
}

static void opened(struct fuse_file_info *fi, int fd)
{
    fi->fh = (uint64_t)fd;
    /* No page cache: every read and write is a request. */
    fi->direct_io = 1;
    fi->keep_cache = 0;
}

static void sfs_open(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    request(K_OPEN, path_of(ino), NULL);
    int fd = reopen(node_of(ino), fi->flags);
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    opened(fi, fd);
    fuse_reply_open(req, fi);
}

static void sfs_create(fuse_req_t req, fuse_ino_t parent, const char *name, mode_t mode, struct fuse_file_info *fi)
{
    request(K_CREATE, path_of(parent), name);
    /* One call creates and opens, so the mode's own permissions do not stop this open: a file made
       with mode 0444 can still be written through it. */
    int fd = openat(node_of(parent)->fd, name, (fi->flags | O_CREAT) & ~O_NOFOLLOW, mode);
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    struct fuse_entry_param e;
    int err = make_entry(node_of(parent), name, &e);
    if (err) {
        /* The handle has not reached the kernel, so no RELEASE will close it; the file just
           created stays. */
        close(fd);
        fuse_reply_err(req, err);
        return;
    }
    opened(fi, fd);
    fuse_reply_create(req, &e, fi);
}

static void sfs_read(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, struct fuse_file_info *fi)
{
    request(K_READ, path_of(ino), NULL);
    struct fuse_bufvec buf = FUSE_BUFVEC_INIT(size);
    /* Hands libfuse the descriptor and position in place of a filled buffer. The seek flag makes
       it read at pos, so readers sharing the handle do not disturb each other's offset. */
    buf.buf[0].flags = FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK;
    buf.buf[0].fd = (int)fi->fh;
    buf.buf[0].pos = off;
    fuse_reply_data(req, &buf, FUSE_BUF_SPLICE_MOVE);
}

static void sfs_write_buf(fuse_req_t req, fuse_ino_t ino, struct fuse_bufvec *in, off_t off, struct fuse_file_info *fi)
{
    request(K_WRITE, path_of(ino), NULL);
    struct fuse_bufvec out = FUSE_BUFVEC_INIT(fuse_buf_size(in));
    out.buf[0].flags = FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK;
    out.buf[0].fd = (int)fi->fh;
    out.buf[0].pos = off;
    /* Returns the bytes copied or a negated errno, so the error is taken from the result and not
       from errno. A short count is passed on as it is. */
    ssize_t res = fuse_buf_copy(&out, in, 0);
    if (res < 0)
        fuse_reply_err(req, (int)-res);
    else
        fuse_reply_write(req, (size_t)res);
}

static void unlock_owner(struct node *n, uint64_t owner)
{
    pthread_mutex_lock(&table_lock);
    for (struct owner_fd *o = owners; o; o = o->next)
        if (o->node == n && o->owner == owner) {
            /* Length 0 means up to the end of the file, however far it grows. The descriptor stays
               listed for the owner's next lock and is closed when the node is forgotten. */
            struct flock all = {.l_type = F_UNLCK, .l_whence = SEEK_SET, .l_start = 0, .l_len = 0};
            fcntl(o->fd, F_OFD_SETLK, &all);
        }
    pthread_mutex_unlock(&table_lock);
}

/* Sent at each close of a descriptor, so one open may see several flushes after a dup or fork. The
   handle itself must therefore stay open until RELEASE. */
static void sfs_flush(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    request(K_FLUSH, path_of(ino), NULL);
    /* A close drops every POSIX lock its process holds on the file. */
    unlock_owner(node_of(ino), fi->lock_owner);
    /* close(dup()) as a server's close would: the data reaches the file. */
    int fd = dup((int)fi->fh);
    fuse_reply_err(req, fd < 0 || close(fd) != 0 ? errno : 0);
}

static void sfs_release(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    request(K_RELEASE, path_of(ino), NULL);
    close((int)fi->fh);
    fuse_reply_err(req, 0);
}

static void sfs_fsync(fuse_req_t req, fuse_ino_t ino, int datasync, struct fuse_file_info *fi)
{
    request(K_FSYNC, path_of(ino), NULL);
    int rc = datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh);
    fuse_reply_err(req, rc ? errno : 0);
}

/* A directory stream with its place: offset is where the next entry to send begins, and entry is
   one already read that did not fit the last reply, or NULL. The entry belongs to the stream. */
struct dir_handle {
    DIR *dir;
    struct dirent *entry;
    off_t offset;
};

static void sfs_opendir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    request(K_OPENDIR, path_of(ino), NULL);
    struct dir_handle *d = calloc(1, sizeof *d);
    /* The node's O_PATH descriptor cannot be listed, so the directory is opened afresh. After
       fdopendir succeeds the stream owns that descriptor. */
    int fd = d ? openat(node_of(ino)->fd, ".", O_RDONLY | O_DIRECTORY) : -1;
    if (fd < 0 || !(d->dir = fdopendir(fd))) {
        /* Saved before close and free, which may change errno. */
        int err = d ? errno : ENOMEM;
        if (fd >= 0)
            close(fd);
        free(d);
        fuse_reply_err(req, err);
        return;
    }
    fi->fh = (uintptr_t)d;
    fuse_reply_open(req, fi);
}

static void sfs_readdir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, struct fuse_file_info *fi)
{
    request(K_READDIR, path_of(ino), NULL);
    struct dir_handle *d = (struct dir_handle *)(uintptr_t)fi->fh;
    char *buf = malloc(size);
    if (!buf) {
        fuse_reply_err(req, ENOMEM);
        return;
    }
    /* The kernel normally resumes where the last reply ended, and a held-back entry is then still
       right. Any other offset, such as after a rewind, needs a seek and makes that entry stale. */
    if (offset != d->offset) {
        seekdir(d->dir, offset);
        d->entry = NULL;
        d->offset = offset;
    }
    size_t used = 0;
    for (;;) {
        if (!d->entry) {
            errno = 0;
            d->entry = readdir(d->dir);
            if (!d->entry)
                break;
        }
        /* The directory type shifted by 12 bits is the file type part of a mode: DT_DIR, 4,
           becomes 0040000, which is S_IFDIR. */
        struct stat st = {.st_ino = d->entry->d_ino, .st_mode = (mode_t)d->entry->d_type << 12};
        size_t len = fuse_add_direntry(req, buf + used, size - used, d->entry->d_name, &st, d->entry->d_off);
        /* fuse_add_direntry returns the size the entry needs and writes nothing if that exceeds
           the space. The entry stays in d->entry and opens the next reply, so none is skipped. */
        if (len > size - used)
            break;
        used += len;
        d->offset = d->entry->d_off;
        d->entry = NULL;
    }
    /* A reply of zero bytes tells the kernel that the listing has ended. */
    fuse_reply_buf(req, buf, used);
    free(buf);
}

static void sfs_releasedir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    request(K_RELEASEDIR, path_of(ino), NULL);
    struct dir_handle *d = (struct dir_handle *)(uintptr_t)fi->fh;
    /* Closes the stream's descriptor and frees any held entry with it. */
    closedir(d->dir);
    free(d);
    fuse_reply_err(req, 0);
}

static void sfs_fsyncdir(fuse_req_t req, fuse_ino_t ino, int datasync, struct fuse_file_info *fi)
{
    request(K_FSYNCDIR, path_of(ino), NULL);
    struct dir_handle *d = (struct dir_handle *)(uintptr_t)fi->fh;
    int fd = dirfd(d->dir);
    int rc = datasync ? fdatasync(fd) : fsync(fd);
    fuse_reply_err(req, rc ? errno : 0);
}

static void sfs_statfs(fuse_req_t req, fuse_ino_t ino)
{
    request(K_STATFS, path_of(ino), NULL);
    struct statvfs sv;
    if (fstatvfs(node_of(ino)->fd, &sv) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_statfs(req, &sv);
}

static void sfs_access(fuse_req_t req, fuse_ino_t ino, int mask)
{
    request(K_ACCESS, path_of(ino), NULL);
    char p[64];
    proc_path(p, sizeof p, node_of(ino)->fd);
    /* faccessat without flags judges by the real user and group of the server process. */
    fuse_reply_err(req, faccessat(AT_FDCWD, p, mask, 0) ? errno : 0);
}

static void sfs_fallocate(fuse_req_t req, fuse_ino_t ino, int mode, off_t offset, off_t length,
                          struct fuse_file_info *fi)
{
    request(K_FALLOCATE, path_of(ino), NULL);
    fuse_reply_err(req, fallocate((int)fi->fh, mode, offset, length) ? errno : 0);
}

/* The descriptor that holds `owner`'s locks of the file, opened on first use. */
static int owner_fd(struct node *n, uint64_t owner, int flags)
{
    /* Held over search and insertion, so an owner gets one descriptor per node; with two, its own
       locks would conflict with each other. */
    pthread_mutex_lock(&table_lock);
    struct owner_fd *o;
    for (o = owners; o; o = o->next)
        if (o->node == n && o->owner == owner)
            break;
    if (!o) {
        /* A write lock needs a writable descriptor and a read lock a readable one, so both are
           tried first. If the file refuses that, say because it is read-only, the caller's own
           access mode decides which one is opened. */
        int fd = reopen(n, O_RDWR);
        if (fd < 0)
            fd = reopen(n, (flags & O_ACCMODE) == O_WRONLY ? O_WRONLY : O_RDONLY);
        if (fd < 0 || !(o = calloc(1, sizeof *o))) {
            if (fd >= 0)
                close(fd);
            pthread_mutex_unlock(&table_lock);
            return -1;
        }
        o->node = n;
        o->owner = owner;
        o->fd = fd;
        o->next = owners;
        owners = o;
    }
    int fd = o->fd;
    /* Released before the caller locks with the descriptor, so an owner waiting for a lock does
       not hold up lookups or other owners. */
    pthread_mutex_unlock(&table_lock);
    return fd;
}

static void sfs_getlk(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi, struct flock *lock)
{
    request(K_GETLK, path_of(ino), NULL);
    int fd = owner_fd(node_of(ino), fi->lock_owner, fi->flags);
    if (fd < 0) {
        fuse_reply_err(req, errno ? errno : EIO);
        return;
    }
    /* The open-file-description commands require a pid of 0 and fail with EINVAL otherwise. */
    lock->l_pid = 0;
    if (fcntl(fd, F_OFD_GETLK, lock) != 0) {
        fuse_reply_err(req, errno);
        return;
    }
    /* Another owner's lock: its process is not ours to name. */
    if (lock->l_type != F_UNLCK && lock->l_pid <= 0)
        lock->l_pid = 1;
    fuse_reply_lock(req, lock);
}

static void sfs_setlk(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi, struct flock *lock, int sleep)
{
    request(K_SETLK, path_of(ino), NULL);
    int fd = owner_fd(node_of(ino), fi->lock_owner, fi->flags);
    if (fd < 0) {
        fuse_reply_err(req, errno ? errno : EIO);
        return;
    }
    lock->l_pid = 0;
    /* Unlocking comes this way too, with type F_UNLCK. With sleep set the call occupies its worker
       until the lock is granted; without it a conflict fails at once. */
    int rc = fcntl(fd, sleep ? F_OFD_SETLKW : F_OFD_SETLK, lock);
    fuse_reply_err(req, rc ? errno : 0);
}

static const struct fuse_lowlevel_ops ops = {
    .init = sfs_init,
    .lookup = sfs_lookup,
    .forget = sfs_forget,
    .forget_multi = sfs_forget_multi,
    .getattr = sfs_getattr,
    .setattr = sfs_setattr,
    .readlink = sfs_readlink,
    .mknod = sfs_mknod,
    .mkdir = sfs_mkdir,
    .symlink = sfs_symlink,
    .link = sfs_link,
    .unlink = sfs_unlink,
    .rmdir = sfs_rmdir,
    .rename = sfs_rename,
    .open = sfs_open,
    .create = sfs_create,
    .read = sfs_read,
    .write_buf = sfs_write_buf,
    .flush = sfs_flush,
    .release = sfs_release,
    .fsync = sfs_fsync,
    .opendir = sfs_opendir,
    .readdir = sfs_readdir,
    .releasedir = sfs_releasedir,
    .fsyncdir = sfs_fsyncdir,
    .statfs = sfs_statfs,
    .access = sfs_access,
    .fallocate = sfs_fallocate,
    .getlk = sfs_getlk,
    .setlk = sfs_setlk,
};

/* Ties an option to the struct field its value is stored in. The 1 is what a plain switch stores,
   so --paths sets paths to 1; those with a format store the parsed value. */
#define OPT(t, p) {t, offsetof(struct options, p), 1}
static const struct fuse_opt option_spec[] = {
    OPT("--source=%s", source),
    OPT("--dump=%s", dump),
    OPT("--delay-us=%u", delay_us),
    OPT("--paths", paths),
    FUSE_OPT_END,
};

int main(int argc, char *argv[])
{
    struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
    struct fuse_cmdline_opts cl;
    /* Our own options are taken out of args first; what is left, the mount point included, is for
       libfuse to parse. */
    if (fuse_opt_parse(&args, &opt, option_spec, NULL) != 0 || fuse_parse_cmdline(&args, &cl) != 0)
        return 1;
    if (cl.show_help || !cl.mountpoint || !opt.source) {
        printf("usage: %s --source=DIR [--delay-us=500] [--dump=FILE] [--paths] MOUNTPOINT [-f] [-o opt,...]\n",
               argv[0]);
        fuse_cmdline_help();
        return cl.show_help ? 0 : 1;
    }
    char *source = realpath(opt.source, NULL);
    /* Opened before the process may move to the background, so a relative source is resolved from
       the directory the user started in. */
    root.fd = source ? open(source, O_PATH) : -1;
    if (root.fd < 0) {
        fprintf(stderr, "sharefs: cannot open %s\n", opt.source);
        return 1;
    }
    /* An empty circular list is a root linked to itself; make_entry walks from root.next and would
       crash on NULL links. */
    root.next = root.prev = &root;
    root.nlookup = 2;
    root.path = strdup("/");

    /* SIGUSR1 goes to its own thread, which may take locks to write. */
    static sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    /* Must precede the first thread, as threads inherit the mask. A thread with SIGUSR1 unblocked
       could receive it and end the process by the default action. */
    pthread_sigmask(SIG_BLOCK, &usr1, NULL);

    struct fuse_session *se = fuse_session_new(&args, &ops, sizeof ops, NULL);
    if (!se || fuse_set_signal_handlers(se) != 0 || fuse_session_mount(se, cl.mountpoint) != 0)
        return 1;
    /* Going to the background forks, and only the calling thread survives a fork, so the signal
       thread is started after this. */
    fuse_daemonize(cl.foreground);
    pthread_t sig;
    pthread_create(&sig, NULL, signal_thread, &usr1);

    struct fuse_loop_config *config = fuse_loop_cfg_create();
    fuse_loop_cfg_set_clone_fd(config, cl.clone_fd);
    fuse_loop_cfg_set_max_threads(config, cl.max_threads ? cl.max_threads : 10);
    /* Workers kept, not made and ended at each request (which would add its
     * own time to every round trip). */
    fuse_loop_cfg_set_idle_threads(config, 10);
    /* Runs until the file system is unmounted or a termination signal ends the session. */
    int rc = cl.singlethread ? fuse_session_loop(se) : fuse_session_loop_mt(se, config);
    fuse_loop_cfg_destroy(config);

    /* The final counts, written once the loop has ended and serves no more requests. */
    dump_counts();
    fuse_session_unmount(se);
    fuse_remove_signal_handlers(se);
    fuse_session_destroy(se);
    free(cl.mountpoint);
    fuse_opt_free_args(&args);
    free(source);
    return rc ? 1 : 0;
}

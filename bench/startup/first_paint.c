/*
 * first_paint - when a program's first window is mapped and first drawn, seen from the X server.
 *
 *   first_paint TIMEOUT_MS CMD [ARGS...]
 *
 * Selects SubstructureNotify on the root window, reads the monotonic clock, forks and execs CMD
 * (in a session of its own, stdin from /dev/null, stdout and stderr appended to the file
 * $FIRST_PAINT_LOG names, else to /dev/null, and $FIRST_PAINT_T0_NS set to the clock's reading
 * in nanoseconds). Every top-level window
 * the program creates gets a damage object (XDamage, bounding-box level) at its CreateNotify, so
 * nothing it draws can come before the probe. Then it waits for the first MapNotify of a
 * top-level window of at least 64 x 64 pixels, and on that window for:
 *   - the first damage after the map: the first pixels the program (or the server, for a window
 *     with a background) puts there;
 *   - the damage whose bounding box covers the whole window: the first complete frame.
 * The damage is never read out: at the bounding-box level the server reports again whenever
 * the box of everything drawn so far grows, which a frame put in several bands does. With
 * FIRST_PAINT_VERBOSE set, every event is told on stderr.
 * Prints one line, in milliseconds from just before the fork:
 *     pid=PID map_ms=... first_damage_ms=... full_damage_ms=... w=W h=H
 * and leaves the program running (the caller ends it). Exit 2: the program exited first; 3: no
 * complete frame within TIMEOUT_MS (what was seen is printed, missing figures as -1).
 *
 * Build: cc -O2 -o first_paint first_paint.c -lXdamage -lXfixes -lX11
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int ignore_x_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0; /* windows may go away between their creation and our requests */
}

static double ms(long long t, long long t0) {
    return t ? (t - t0) / 1e6 : -1.0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: first_paint TIMEOUT_MS CMD [ARGS...]\n");
        return 64;
    }
    long timeout_ms = atol(argv[1]);
    int verbose = getenv("FIRST_PAINT_VERBOSE") != NULL;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_paint: cannot open display\n");
        return 69;
    }
    int damage_event, damage_error;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
        fprintf(stderr, "first_paint: the X server has no DAMAGE extension\n");
        return 69;
    }
    XSetErrorHandler(ignore_x_errors);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    long long t0 = now_ns();
    if (verbose) fprintf(stderr, "first_paint: t0 %lld ns (CLOCK_MONOTONIC)\n", t0);
    pid_t child = fork();
    if (child < 0) {
        perror("first_paint: fork");
        return 70;
    }
    if (child == 0) {
        setsid();
        /* The clock's reading, for a program that times its own steps from the same start. */
        char t0_text[32];
        snprintf(t0_text, sizeof t0_text, "%lld", t0);
        setenv("FIRST_PAINT_T0_NS", t0_text, 1);
        /* The program's output goes to $FIRST_PAINT_LOG or nowhere: it must not hold the
         * pipe that a caller reads this probe's line from. */
        const char* log = getenv("FIRST_PAINT_LOG");
        int null = open("/dev/null", O_RDONLY);
        int out = open(log ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (null >= 0) {
            dup2(null, 0);
            close(null);
        }
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        execvp(argv[2], argv + 2);
        perror("first_paint: exec");
        _exit(127);
    }

    Window mapped = 0;
    int width = 0, height = 0;
    long long t_map = 0, t_first = 0, t_full = 0;
    long long deadline = t0 + timeout_ms * 1000000LL;
    int fd = ConnectionNumber(d);
    int status = 0;
    while (!t_full) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            long long t = now_ns();
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
                XDamageCreate(d, ev.xcreatewindow.window, XDamageReportBoundingBox);
                XFlush(d);
            } else if (ev.type == MapNotify && !mapped && ev.xmap.event == root) {
                XWindowAttributes wa;
                if (XGetWindowAttributes(d, ev.xmap.window, &wa) && wa.width >= 64 &&
                    wa.height >= 64) {
                    mapped = ev.xmap.window;
                    width = wa.width;
                    height = wa.height;
                    t_map = t;
                    if (verbose)
                        fprintf(stderr, "first_paint: %.2f ms map of 0x%lx %dx%d\n", ms(t, t0),
                                (unsigned long)mapped, width, height);
                }
            } else if (ev.type == damage_event + XDamageNotify) {
                XDamageNotifyEvent* de = (XDamageNotifyEvent*)&ev;
                /* An empty box comes when the window is made: nothing drawn yet. */
                if (mapped && de->drawable == mapped && de->area.width > 0 && de->area.height > 0) {
                    if (!t_first) t_first = t;
                    if (de->area.x <= 0 && de->area.y <= 0 &&
                        de->area.x + de->area.width >= width &&
                        de->area.y + de->area.height >= height)
                        t_full = t;
                }
                if (verbose)
                    fprintf(stderr, "first_paint: %.2f ms damage on 0x%lx: %dx%d+%d+%d\n",
                            ms(t, t0), (unsigned long)de->drawable, de->area.width, de->area.height,
                            de->area.x, de->area.y);
            }
        }
        if (t_full) break;
        if (waitpid(child, &status, WNOHANG) == child) {
            printf("pid=%d map_ms=%.2f first_damage_ms=%.2f full_damage_ms=-1 w=%d h=%d\n",
                   (int)child, ms(t_map, t0), ms(t_first, t0), width, height);
            return 2;
        }
        long long left = deadline - now_ns();
        if (left <= 0) {
            printf("pid=%d map_ms=%.2f first_damage_ms=%.2f full_damage_ms=-1 w=%d h=%d\n",
                   (int)child, ms(t_map, t0), ms(t_first, t0), width, height);
            return 3;
        }
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, left > 20000000LL ? 20 : (int)(left / 1000000LL) + 1);
    }
    printf("pid=%d map_ms=%.2f first_damage_ms=%.2f full_damage_ms=%.2f w=%d h=%d\n", (int)child,
           ms(t_map, t0), ms(t_first, t0), ms(t_full, t0), width, height);
    return 0;
}

package com.tessurik.plovendraskium;

import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

/**
 * The desktop host's rendering thread: one Java thread that owns the library's
 * drawing, like a GLSurfaceView's thread. Work is queued to it in order
 * (queueEvent on a phone); run() waits for the work to be done.
 */
public final class RenderThread implements AutoCloseable {
    private final ExecutorService thread = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "dentist render");
        t.setDaemon(true);
        return t;
    });

    /** Queues work and returns at once. */
    public void queueEvent(Runnable work) {
        thread.execute(work);
    }

    /** Runs work on the rendering thread and waits for it. */
    public <T> T call(Callable<T> work) {
        Future<T> f = thread.submit(work);
        try {
            return f.get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException("interrupted", e);
        } catch (ExecutionException e) {
            throw new IllegalStateException("render thread work failed", e.getCause());
        }
    }

    public void run(Runnable work) {
        call(() -> {
            work.run();
            return null;
        });
    }

    /** {@code n} frames, one after another, as fast as they go. */
    public void frames(int n) {
        run(() -> {
            for (int i = 0; i < n; i++) GameRenderer.nativeRender();
        });
    }

    /** {@code n} frames at 60 per second (what a display would ask for). */
    public void pacedFrames(int n) {
        run(() -> {
            long next = System.nanoTime();
            for (int i = 0; i < n; i++) {
                GameRenderer.nativeRender();
                next += 16_666_667L;
                long wait = next - System.nanoTime();
                if (wait > 0) {
                    try {
                        Thread.sleep(wait / 1_000_000L, (int) (wait % 1_000_000L));
                    } catch (InterruptedException e) {
                        Thread.currentThread().interrupt();
                        return;
                    }
                }
            }
        });
    }

    @Override
    public void close() {
        thread.shutdown();
    }
}

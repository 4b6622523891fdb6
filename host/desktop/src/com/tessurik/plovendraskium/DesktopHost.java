package com.tessurik.plovendraskium;

/**
 * The desktop JVM host: loads the library, gives it a surface on the rendering
 * thread and drives frames without a display. A short visit: the splash, a
 * tap on play, the home screen for three seconds, the share button.
 *
 * Usage: plovendraskium [--library PATH] [--size WxH] [--seconds S]
 * The library is looked up on java.library.path unless --library names it
 * (a relative PATH is taken from the working directory).
 */
final class DesktopHost {
    private DesktopHost() {}

    static int run(String[] args) {
        String library = null;
        int width = 1024, height = 768;
        double seconds = 3.0;
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            String v = i + 1 < args.length ? args[i + 1] : null;
            if (a.equals("--library") && v != null) {
                library = v;
                i++;
            } else if (a.equals("--size") && v != null && v.matches("\\d+x\\d+")) {
                width = Integer.parseInt(v.substring(0, v.indexOf('x')));
                height = Integer.parseInt(v.substring(v.indexOf('x') + 1));
                i++;
            } else if (a.equals("--seconds") && v != null) {
                seconds = Double.parseDouble(v);
                i++;
            } else {
                System.err.println("usage: plovendraskium [--library PATH] [--size WxH] [--seconds S]");
                return 2;
            }
        }
        if (library != null) System.load(new java.io.File(library).getAbsolutePath());
        else System.loadLibrary("dentist");

        SharedSettings.open(GameActivity.getWritablePath());
        final int w = width, h = height;
        try (RenderThread render = new RenderThread()) {
            render.run(() -> GameRenderer.nativeInit(w, h));
            render.pacedFrames(30);
            tap(render, w, h, 538, 203);  // play on the splash
            render.pacedFrames((int) Math.round(seconds * 60));
            tap(render, w, h, 100, 400);  // share on the home screen
            render.pacedFrames(10);
            System.out.println("host: screen " + render.call(GameRenderer::nativeScreenState));
            render.run(GameRenderer::nativeShutdown);
        }
        GameActivity.removeOwnFolder();
        return 0;
    }

    /** A tap at a design point (1024 x 768, origin bottom left) on a surface of w x h pixels. */
    static void tap(RenderThread render, int w, int h, float x, float y) {
        float px = x * w / 1024f, py = (768f - y) * h / 768f;
        render.queueEvent(() -> GameRenderer.nativeTouchesBegin(0, px, py));
        render.pacedFrames(1);
        render.queueEvent(() -> GameRenderer.nativeTouchesEnd(0, px, py));
        render.pacedFrames(1);
    }
}

package com.tessurik.plovendraskium;

/**
 * The library's renderer natives. Init, frames, pause and resume belong on the
 * rendering thread (the desktop host's RenderThread; on a phone the
 * GLSurfaceView's thread); touches and the back key may be sent from any thread.
 * Touch points are surface pixels, origin top left.
 */
public final class GameRenderer {
    private GameRenderer() {}

    /** The surface exists (first call: the game starts) or was made again (the drawing state is rebuilt). */
    public static native void nativeInit(int width, int height);

    /** One frame. */
    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    public static native void nativeKeyBack();

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    /** Closes the library for good before the host exits (a phone never does): scenes, sounds, GL objects go. */
    public static native void nativeShutdown();

    /** The running screen's fields as JSON (rendering thread). */
    public static native String nativeScreenState();
}

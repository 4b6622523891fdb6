package com.tessurik.plovendraskium;

import android.opengl.GLSurfaceView;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Calls the library on the GL thread: init once a surface (and its context)
 * exists, again after the context was made anew (the library then rebuilds
 * only its drawing state), and one frame per draw. The natives are the same as
 * the desktop JVM host's.
 */
public final class GameRenderer implements GLSurfaceView.Renderer {
    static {
        System.loadLibrary("dentist");
    }

    private boolean contextIsNew = true;

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        contextIsNew = true;
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        if (contextIsNew) {
            nativeInit(width, height);
            contextIsNew = false;
        }
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        nativeRender();
    }

    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    public static native void nativeKeyBack();

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    public static native void nativeShutdown();

    public static native String nativeScreenState();
}

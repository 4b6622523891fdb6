package com.tessurik.plovendraskium;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;

/**
 * The drawing surface: an OpenGL ES 2.0 context kept across pauses where the
 * device allows, and every touch handed to the GL thread (queueEvent) in
 * surface pixels, origin top left, with its pointer id.
 */
final class GameSurfaceView extends GLSurfaceView {
    GameSurfaceView(Context context) {
        super(context);
        setEGLContextClientVersion(2);
        setEGLConfigChooser(8, 8, 8, 8, 0, 0);
        setPreserveEGLContextOnPause(true);
        setRenderer(new GameRenderer());
    }

    @Override
    public boolean onTouchEvent(MotionEvent e) {
        final int action = e.getActionMasked();
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN: {
                final int i = e.getActionIndex();
                final int id = e.getPointerId(i);
                final float x = e.getX(i), y = e.getY(i);
                queueEvent(() -> GameRenderer.nativeTouchesBegin(id, x, y));
                return true;
            }
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP: {
                final int i = e.getActionIndex();
                final int id = e.getPointerId(i);
                final float x = e.getX(i), y = e.getY(i);
                queueEvent(() -> GameRenderer.nativeTouchesEnd(id, x, y));
                return true;
            }
            case MotionEvent.ACTION_MOVE:
            case MotionEvent.ACTION_CANCEL: {
                final int n = e.getPointerCount();
                final int[] ids = new int[n];
                final float[] xs = new float[n], ys = new float[n];
                for (int i = 0; i < n; i++) {
                    ids[i] = e.getPointerId(i);
                    xs[i] = e.getX(i);
                    ys[i] = e.getY(i);
                }
                if (action == MotionEvent.ACTION_MOVE) queueEvent(() -> GameRenderer.nativeTouchesMove(ids, xs, ys));
                else queueEvent(() -> GameRenderer.nativeTouchesCancel(ids, xs, ys));
                return true;
            }
            default:
                return super.onTouchEvent(e);
        }
    }
}

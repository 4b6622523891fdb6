package com.tessurik.plovendraskium;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;
import androidx.core.content.FileProvider;
import java.io.File;

/**
 * The host callback class: the natives through which the host tells the
 * library about its banner, the share sheet and the advertisements (any
 * thread: the library runs them at its next frame), the message bridge's entry,
 * and the share sheet the library opens.
 */
public final class NativeBridge {
    private NativeBridge() {}

    public static native void ScaleMyView(String percent);

    public static native void saveShareCallback();

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    public static native void nativeMessage(String json);

    /** The library saved the share picture {@code name} in its writable directory. */
    public static void SaveImageAndroidJNI(String name) {
        final Activity a = GameActivity.activity();
        if (a == null) return;
        final File picture = new File(GameActivity.getWritablePath(), name);
        a.runOnUiThread(() -> {
            if (!picture.isFile()) {
                Log.w("dentist", "share picture missing: " + picture);
                return;
            }
            // The share sheet leaves the game: a grown-up answers first, the same
            // question as before the more-apps page.
            ParentalGate.ask(a, () -> openShareSheet(a, picture));
        });
    }

    private static void openShareSheet(Activity a, File picture) {
        Uri uri = FileProvider.getUriForFile(a, a.getPackageName() + ".share", picture);
        Intent send = new Intent(Intent.ACTION_SEND)
                .setType("image/png")
                .putExtra(Intent.EXTRA_STREAM, uri)
                .addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        try {
            a.startActivity(Intent.createChooser(send, a.getString(R.string.share_title)));
        } catch (ActivityNotFoundException e) {
            Log.w("dentist", "nothing can share a picture here");
        }
        // The library only logs that sharing is done; a chooser gives no
        // reliable result, so it is told once the sheet is up.
        saveShareCallback();
    }
}

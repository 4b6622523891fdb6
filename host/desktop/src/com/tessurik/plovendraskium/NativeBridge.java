package com.tessurik.plovendraskium;

import java.io.File;

/**
 * The host callback class: the natives through which the host tells the library
 * about the banner, the share sheet and the advertisements, the message bridge's
 * entry, and the share sheet the library opens. The natives may be called on any
 * thread; the library runs them on its rendering thread at the next frame.
 */
public final class NativeBridge {
    private NativeBridge() {}

    /** The banner needs {@code percent} (a decimal number as text) of the view height. */
    public static native void ScaleMyView(String percent);

    public static native void saveShareCallback();

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    /** A JSON object naming a handler ("calling_method_name") and its parameters. */
    public static native void nativeMessage(String json);

    /** The library saved the share picture {@code name} in its writable directory. */
    public static void SaveImageAndroidJNI(String name) {
        File picture = new File(GameActivity.getWritablePath(), name);
        HostRecord.record("SaveImageAndroidJNI " + name,
                "a grown-up question first (the sum of two numbers), then the share sheet opens with "
                        + picture.getAbsolutePath()
                        + (picture.isFile() ? "" : " (the file is missing)"));
        // A phone's share sheet reports back when it is done.
        saveShareCallback();
    }
}
